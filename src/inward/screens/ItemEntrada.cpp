/*
 * Handles the item line of a goods-inward note, from typing to writing, and the deletion of items
 * already in it. The item being typed lives in m_item: novo starts it, saiCodigoBarras fills it
 * from the product, and mostra copies it to the fields. What the user types over it is read back
 * only by le, on which lanca relies before it writes. The note itself is reached through m_nota,
 * which gives the current line and the note's code. Serials deleted from an item's list wait in
 * m_seriesExcluidas until the note is saved or their item is deleted.
 */
#include "inward/screens/ItemEntrada.h"
#include "inward/screens/TelaEntrada.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "registers/products/logic/Series.h"
#include "registers/products/screens/TFrmItensSerie.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/Tela.h"

#include <QAbstractItemView>
#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

using namespace TelaEntrada;

// The callbacks in nota are moved into m_nota, so the body must not use the parameter.
ItemEntrada::ItemEntrada(QLabel *mensagem, Nota nota, QWidget *parent)
    : QGroupBox(QStringLiteral("Itens"), parent), m_mensagem(mensagem), m_nota(std::move(nota))
{
    setObjectName(QStringLiteral("GroupBoxItens"));
    // Item fields.
    DBEdit18 = Form::edit(QStringLiteral("DBEdit18"), this);
    DBEdit18->setToolTip(QStringLiteral("Digite - F2"));
    DBEdit19 = Form::edit(QStringLiteral("DBEdit19"), this);
    // The same 13 characters that saiCodigoBarras takes as a complete code.
    DBEdit19->setMaxLength(13);
    DBEdit20 = Form::edit(QStringLiteral("DBEdit20"), this);
    DBEdit20->setReadOnly(true);
    DBEdit21 = Form::edit(QStringLiteral("DBEdit21"), this);
    DBEdit22 = Form::edit(QStringLiteral("DBEdit22"), this);
    DBEditIPI = Form::edit(QStringLiteral("DBEditIPI"), this);
    DBEditICMS = Form::edit(QStringLiteral("DBEditICMS"), this);
    DBEditIPI->setMaxLength(4);
    DBEditICMS->setMaxLength(4);
    // The item's numbers under the checked number (ui/CampoNumerico.h), with
    // the limits and words of the item's own checks: what is not a number,
    // not finite, negative or too large is refused where it was typed. A
    // quantity of zero passes to the screen's own check, which sends the
    // user back to the bar code; the unit's fraction rule is the screen's.
    {
        Numero::Regra quantidade;
        quantidade.rotulo = QStringLiteral("Quant.");
        quantidade.maximo = EntradaMercadoria::MaximoValor();
        quantidade.seNegativo = QStringLiteral("Você deve informar a quantidade");
        CampoNumerico::instala(DBEdit18, quantidade);
        // The two amounts share one limit. The label is the name of the field in the rule's
        // messages, and its accents need the UTF-8 conversion.
        for (auto [edit, rotulo] : {std::pair{DBEdit21, "Preço Compra"}, std::pair{DBEdit22, "Valor Total"}}) {
            Numero::Regra r;
            r.rotulo = QString::fromUtf8(rotulo);
            r.maximo = EntradaMercadoria::MaximoValor();
            CampoNumerico::instala(edit, r);
        }
        for (auto [edit, rotulo] : {std::pair{DBEditIPI, "I.P.I."}, std::pair{DBEditICMS, "ICMS"}}) {
            Numero::Regra r;
            r.rotulo = QString::fromUtf8(rotulo);
            r.maximo = EntradaMercadoria::MaximoTaxa;
            CampoNumerico::instala(edit, r);
        }
    }
    // Both launch buttons carry tag 17, and the deletion button 18, the number BtnDevolucaoClick
    // checks. Only the deletion is connected here.
    BtnLancarItens = Form::botao(QStringLiteral("BtnLancarItens"), QStringLiteral("OK"), 17, this);
    BtnLancaItem = Form::botao(QStringLiteral("BtnLancaItem"), QStringLiteral("&Lançar Insert"), 17, this);
    BtnDevolucao = Form::botao(QStringLiteral("BtnDevolucao"), QStringLiteral("E&xclui Itens"), 18, this);
    connect(BtnDevolucao, &QPushButton::clicked, this, &ItemEntrada::BtnDevolucaoClick);
    auto *li = new QGridLayout(this);
    // The position in this list is the grid column, with the label in row 0 and the field in row
    // 1. The seven entries take columns 0 to 6, so OK lands in column 7 and the other two buttons
    // in column 8.
    const QList<std::pair<QString, QWidget *>> camposItem{
        {QStringLiteral("Quant."), DBEdit18},       {QStringLiteral("Cod.Barras/Interno"), DBEdit19},
        {QStringLiteral("Histórico"), DBEdit20},    {QStringLiteral("Preço Compra"), DBEdit21},
        {QStringLiteral("Valor Total"), DBEdit22},  {QStringLiteral("I.P.I."), DBEditIPI},
        {QStringLiteral("ICMS"), DBEditICMS}};
    for (int i = 0; i < camposItem.size(); ++i) {
        li->addWidget(Form::rotulo(camposItem[i].first, this), 0, i);
        li->addWidget(camposItem[i].second, 1, i);
    }
    // Column 2 is the product's description; this index has to follow if the list above is
    // reordered.
    li->setColumnStretch(2, 3);
    li->addWidget(BtnLancarItens, 1, int(camposItem.size()));
    li->addWidget(BtnLancaItem, 0, int(camposItem.size()) + 1);
    li->addWidget(BtnDevolucao, 1, int(camposItem.size()) + 1);
    DBEdit18->setMaximumWidth(70);
    DBEdit19->setMinimumWidth(120);
    DBEditIPI->setMaximumWidth(50);
    DBEditICMS->setMaximumWidth(50);
    DBEdit21->setMaximumWidth(90);
    DBEdit22->setMaximumWidth(90);
    // The description is filled from the product, so neither Tab nor a click stops in it.
    DBEdit20->setFocusPolicy(Qt::NoFocus);
    Form::aparenciaLeitura(DBEdit20);
}

void ItemEntrada::novo()
{
    // Set before mostra, which leaves the quantity blank when no item is being inserted.
    m_inserindo = true;
    m_item = EntradaMercadoria::Item();
    mostra();
    DBEdit19->setReadOnly(false);
    for (QWidget *w : {BtnLancaItem, BtnLancarItens, BtnDevolucao})
        w->setEnabled(true);
}

// Drops the typed item. Serials waiting to be deleted are not touched, as they belong to items
// already in the note.
void ItemEntrada::cancela()
{
    m_inserindo = false;
    m_item = EntradaMercadoria::Item();
    mostra();
    DBEdit18->clear();
}

// Tells whether there is something to lose: a product loaded or a code typed. A quantity alone
// does not count.
bool ItemEntrada::digitado() const
{
    return m_inserindo && (m_item.produto != 0 || !DBEdit19->text().trimmed().isEmpty());
}

void ItemEntrada::habilita(bool sim)
{
    // Kept beyond the widgets' state because ListaSeries uses it to decide whether serials may be
    // deleted.
    m_editando = sim;
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit18, DBEdit19, DBEdit21, DBEdit22, DBEditIPI, DBEditICMS,
                                                        BtnLancarItens, BtnLancaItem, BtnDevolucao})
        w->setEnabled(sim);
}

// The description is left out, since it takes no focus.
QList<QWidget *> ItemEntrada::ordem() const
{
    return {DBEdit18, DBEdit19, DBEdit21, DBEdit22, DBEditIPI, DBEditICMS, BtnLancarItens};
}

bool ItemEntrada::contem(const QObject *w) const
{
    // The cast gives null for an object that is not a widget, and the answer is then false.
    return w && isAncestorOf(qobject_cast<const QWidget *>(w));
}

void ItemEntrada::mostra()
{
    // The shortest text that reads back as the same number, so no digit of the quantity is lost or
    // added by showing it.
    DBEdit18->setText(m_inserindo ? br().toString(m_item.quantidade, 'g', QLocale::FloatingPointShortest) : QString());
    DBEdit19->setText(m_item.codBarras);
    DBEdit20->setText(m_item.descricao);
    // Price and total stay blank until a product is loaded, so the user is not shown a zero that
    // was never typed.
    const bool preco = m_inserindo && m_item.produto > 0;
    DBEdit21->setText(preco ? br().toString(m_item.precoUnitario, 'g', QLocale::FloatingPointShortest) : QString());
    DBEdit22->setText(preco ? dinheiro(m_item.quantidade * m_item.precoUnitario) : QString());
    DBEditIPI->setText(m_item.ipi);
    DBEditICMS->setText(m_item.icms);
}

// Turns the typed code into a loaded item, returning false whenever the user has to stay on the
// code. It is called on leaving the field, after a search and by lanca, so it shows its own
// messages and leaves the focus to the caller.
bool ItemEntrada::saiCodigoBarras()
{
    QString codigo = DBEdit19->text().trimmed();
    if (codigo.isEmpty()) {
        Dialogs::warning(QStringLiteral("É preciso digitar o código"), QString(), this);
        DBEdit19->setText(QStringLiteral("0"));
        m_mensagem->setText(DicaProduto);
        return false;
    }
    // Only shorter codes are completed, and only when the parameter asks for it; a code of 13
    // characters goes to the lookup as typed.
    if (DM->parametro(QStringLiteral("CODIGOBARRA")).toString().trimmed() == QLatin1String("SIM")
        && codigo.size() < 13) {
        const Resultado<QString> completo = EntradaMercadoria::CompletaCodigoBarras(codigo);
        if (!completo) {
            Tela::mostra(completo.recusa(), this);
            return false;
        }
        codigo = *completo;
        // The completed code goes back into the field, because lanca compares the field with the
        // loaded item's code.
        DBEdit19->setText(codigo);
    }
    std::optional<EntradaMercadoria::Item> item;
    // Runs with the completed code. A false here means the lookup itself failed, which is
    // different from finding no product.
    if (!Tela::executa(this, [&] {
        item = EntradaMercadoria::ItemDoProduto(DM->IBDatabase1(), codigo, m_nota.transacaoPreco(), m_item.precoUnitario);
    }))
        return false;
    if (!item) {
        // Nothing of the product typed before stays on the line.
        const QString quantidade = DBEdit18->text();
        // The product number goes back to that of an empty item, so a later launch looks the code
        // up again instead of using the previous product.
        m_item = EntradaMercadoria::Item();
        m_item.codBarras = codigo;
        mostra();
        // mostra has just written the empty item's quantity over the one typed.
        DBEdit18->setText(quantidade);
        if (Dialogs::ask(QStringLiteral("Produto não encontrado!!, Deseja Cadastrar?"), QStringLiteral("Aviso"), true, this))
            emit cadastroPedido(QStringLiteral("TFrmProdutos"));
        // Still false when the register was asked for: the code has to be looked up again once the
        // product exists.
        return false;
    }
    m_mensagem->clear();
    // Keeps the quantity typed.
    const std::optional<double> q = Numero::numero(DBEdit18->text());
    // A typed 12 stays 12, while an empty, zero or negative quantity becomes 1. Whether the unit
    // accepts a fraction is checked later, in sai and in le.
    item->quantidade = q && *q > 0 ? *q : 1;
    // The whole item is replaced, so a price or rate typed for the product before does not carry
    // over.
    m_item = *item;
    mostra();
    return true;
}

// Prepares a field on entry. An empty I.P.I. gets its 0 already when the price is entered; ICMS
// gets its own only when the user reaches it.
void ItemEntrada::entra(QWidget *w)
{
    if (w == DBEdit18) {
        // The quantity can be typed only while an item is being inserted.
        DBEdit18->setReadOnly(!m_inserindo);
        m_mensagem->clear();
    } else if ((w == DBEdit21 || w == DBEditIPI) && DBEditIPI->text().isEmpty()) {
        DBEditIPI->setText(QStringLiteral("0"));
    } else if (w == DBEditICMS && DBEditICMS->text().isEmpty()) {
        DBEditICMS->setText(QStringLiteral("0"));
    }
}

bool ItemEntrada::sai(QWidget *w)
{
    auto avisa = [this](const QString &m) { Dialogs::warning(m, QString(), this); };
    // Code and quantity are checked only during an insertion. Otherwise the user may pass through
    // them freely.
    if (w == DBEdit19 && m_inserindo)
        return saiCodigoBarras();
    if (w == DBEdit18 && m_inserindo) {
        // The unit and the serial flag come from the loaded item, so the same quantity may pass
        // for one product and be refused for another.
        const Resultado<double> q =
            EntradaMercadoria::LeQuantidade(DBEdit18->text(), m_item.unidade, m_item.serie == QLatin1String("SIM"));
        if (!q) {
            avisa(q.recusa().mensagem);
            // No quantity sends the user back to the bar code; one the unit
            // cannot take (a fraction of a piece) is corrected where it was
            // typed.
            if (q.recusa().mensagem != EntradaMercadoria::SemQuantidade)
                return false;
            // The focus is moved here, so the method returns true: a false would hold the user in
            // the quantity.
            foca(DBEdit19);
        }
        return true;
    }
    if (w == DBEdit21 || w == DBEdit22) {
        auto *campo = static_cast<QLineEdit *>(w);
        // An empty amount does not hold the user here; le reads the price again before anything is
        // written.
        if (campo->text().trimmed().isEmpty())
            return true;
        const Resultado<double> lido = EntradaMercadoria::LeValor(
            campo->text(), w == DBEdit21 ? QStringLiteral("Preço Compra") : QStringLiteral("Valor Total"));
        if (!lido) {
            avisa(lido.recusa().mensagem);
            return false;
        }
        const double v = *lido;
        const std::optional<double> q = Numero::numero(DBEdit18->text());
        // Price and total follow each other through the quantity. With 4 typed, a price of 2.50
        // gives a total of 10.00, and a total of 10.00 gives back 2.50. A quantity of zero skips
        // the division. The price is not rounded, since only the price goes on to the item and a
        // rounded one would change the total.
        if (q && std::isfinite(*q)) {
            if (w == DBEdit21)
                DBEdit22->setText(dinheiro(*q * v));
            else if (*q > 0)
                DBEdit21->setText(br().toString(v / *q, 'g', QLocale::FloatingPointShortest));
        }
        return true;
    }
    return true;
}

// Returns whether the key was handled, not whether a product was chosen: a search closed without a
// choice still gives true.
bool ItemEntrada::pesquisa(QWidget *w, int tecla)
{
    if (w != DBEdit19)
        return false;
    if (tecla == Qt::Key_F8)
        pesquisaProduto();
    else if (tecla == Qt::Key_F10)
        escolheNoEstoque();
    else
        return false;
    return true;
}

// Writes the typed item to the note. Each check shows its reason and sets the focus before
// returning nothing, so the caller has no message to add. On success it returns the item as
// written together with the result of the launch; m_item stays as it was until novo or cancela
// empties it.
std::optional<std::pair<EntradaMercadoria::Item, EntradaMercadoria::Lancamento>>
ItemEntrada::lanca(const Documento &nota, QWidget *campoDosValores)
{
    // A launch can come before the code field was left, or after the code was changed. If A is
    // loaded and the field now says B, B is looked up here, so A is not written under B's code.
    if (m_item.produto == 0 || m_item.codBarras != DBEdit19->text().trimmed()) {
        m_verificando = true;
        const bool ok = saiCodigoBarras();
        // The flag covers the lookup and any message it opens, and has to be lowered before either
        // way out.
        m_verificando = false;
        if (!ok) {
            foca(DBEdit19);
            return std::nullopt;
        }
    }
    const std::optional<EntradaMercadoria::Item> item = le();
    if (!item)
        return std::nullopt;
    // The header's amounts that go with the item: refused here, nothing is written.
    if (const Resultado<> r = EntradaMercadoria::ConfereValores(nota); !r) {
        Dialogs::warning(r.recusa().mensagem, QString(), this);
        foca(campoDosValores);
        return std::nullopt;
    }
    // Starts as a refusal, so it cannot be taken for a success before the launch assigns it.
    Resultado<EntradaMercadoria::Lancamento> lancado = Recusa{};
    const QString erro = QStringLiteral("Ocorreu um erro na digitação do código. Tente novamente!!\n");
    try {
        lancado = EntradaMercadoria::LancaItemNaNota(DM->IBDatabase1(), nota, *item, sessao().EditCoEmpresa.toInt());
    } catch (const DbError &e) {
        // The typed item is kept, so the user can try again without typing it all.
        Dialogs::error(erro + e.text(), QString(), this);
        return std::nullopt;
    }
    if (!lancado) {
        // Shown as this screen has always shown what stops a launch.
        Recusa r = lancado.recusa();
        r.mensagem = erro + r.mensagem;
        mostraComoErro(r, this);
        return std::nullopt;
    }
    return std::pair{*item, *lancado};
}

// Enter goes from the code to the quantity and then to the price, unlike Tab, which starts at the
// quantity. False means that Enter has no next field here and is left to the caller.
bool ItemEntrada::avancaComEnter(QWidget *foco)
{
    QWidget *proximo = foco == DBEdit19 ? DBEdit18 : foco == DBEdit18 && m_inserindo ? DBEdit21 : nullptr;
    if (proximo)
        proximo->setFocus(Qt::TabFocusReason);
    return proximo;
}

std::optional<EntradaMercadoria::Item> ItemEntrada::le()
{
    // Works on a copy: a refused value leaves the loaded item as it was.
    EntradaMercadoria::Item item = m_item;
    const Resultado<double> quantidade =
        EntradaMercadoria::LeQuantidade(DBEdit18->text(), item.unidade, item.serie == QLatin1String("SIM"));
    if (!quantidade) {
        // The quantity is corrected where it was typed (leaving the field
        // would only show the same message again).
        Dialogs::warning(quantidade.recusa().mensagem, QString(), this);
        foca(DBEdit18);
        return std::nullopt;
    }
    item.quantidade = *quantidade;
    // Each value typed, then the item as a whole (its total).
    const auto recusado = [this](const Recusa &r, QWidget *campo) -> std::optional<EntradaMercadoria::Item> {
        Dialogs::warning(r.mensagem, QString(), this);
        foca(campo);
        return std::nullopt;
    };
    // The total field is not read. A total typed there counts through the price that sai worked
    // out from it.
    const Resultado<double> preco = EntradaMercadoria::LeValor(DBEdit21->text(), QStringLiteral("Preço Compra"));
    if (!preco)
        return recusado(preco.recusa(), DBEdit21);
    item.precoUnitario = *preco;
    // The rates stay as typed text in the item; LeTaxa is used only to refuse a bad one.
    item.ipi = DBEditIPI->text().trimmed();
    if (const auto ipi = EntradaMercadoria::LeTaxa(item.ipi, QStringLiteral("I.P.I.")); !ipi)
        return recusado(ipi.recusa(), DBEditIPI);
    item.icms = DBEditICMS->text().trimmed();
    if (const auto icms = EntradaMercadoria::LeTaxa(item.icms, QStringLiteral("ICMS")); !icms)
        return recusado(icms.recusa(), DBEditICMS);
    // Runs last, as it needs the quantity and price already read. A refusal points to the price.
    if (const Resultado<> r = EntradaMercadoria::ConfereItem(item); !r)
        return recusado(r.recusa(), DBEdit21);
    return item;
}

void ItemEntrada::pesquisaProduto()
{
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = {QStringLiteral("Código"),
                QStringLiteral("Nome"),
                QStringLiteral("Preço Venda"),
                QStringLiteral("Consulta Por Código do Fornecedor"),
                QStringLiteral("Consulta por Trecho"),
                QStringLiteral("Consulta por Categoria")};
    o.chave = 1;
    o.pesquisa = EntradaMercadoria::ConsultaProduto;
    const auto p = TFrmPesquisaProduto::escolhe(window(), o);
    if (!p)
        return;
    // Setting the text does not count as leaving the field, so the lookup has to be called here.
    // Outside an insertion the code is only shown.
    DBEdit19->setText(p->codigoBarras);
    if (m_inserindo && !saiCodigoBarras())
        foca(DBEdit19);
}

void ItemEntrada::escolheNoEstoque()
{
    if (!m_inserindo) {
        Dialogs::warning(QStringLiteral("É preciso lancar o item antes de localizar!! \n"
                                        "Para sair da escolha do produto tecle [esc]. "),
                         QString(), this);
        return;
    }
    const QString estoque = QStringLiteral("TFrmEstoque");
    // Asked first, so that a stock screen that is not registered gives a message instead of an
    // attempt to open it.
    if (!RegistroTelas::registrada(estoque)) {
        Dialogs::warning(QStringLiteral("A consulta de estoque não está disponível."), QString(), this);
        return;
    }
    // The stock screen as picker leaves the chosen product's bar code in its
    // property "CodBarrasEscolhido" (none when it was closed without a choice).
    QVariant escolhido;
    // The callback writes to a local variable that is read right after, so it has to run before
    // abre returns.
    RegistroTelas::abre(estoque, window(), true, {},
                        [&escolhido](QWidget *w) { escolhido = w->property("CodBarrasEscolhido"); });
    // A property that was not set reads as an invalid value: the code already typed is kept.
    if (!escolhido.isValid())
        return;
    DBEdit19->setText(escolhido.toString());
    if (!saiCodigoBarras())
        foca(DBEdit19);
}

// Deletes the current item with the last argument of ExcluiItem true. ExcluirItemClick passes
// false, and its question tells the user that the goods are not returned to stock.
void ItemEntrada::BtnDevolucaoClick()
{
    if (!VerificaPermissaoBotao(Codigo, 18))
        return;
    const int codId = m_nota.linha();
    // A negative line means that no item is selected, and the focus goes to the widget m_nota
    // names for that case.
    if (codId < 0) {
        Dialogs::warning(QStringLiteral("Não existe nenhum produto lançado!! "), QString(), this);
        foca(m_nota.semItens);
        return;
    }
    if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Item?"), QStringLiteral("Exclusão de Registros..."), false, this))
        return;
    Resultado<> excluido;
    // There are two ways to fail: a false from executa for an error in the work, and a refusal
    // left in excluido, which is shown below.
    if (!Tela::executa(this, [&] {
        excluido = emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
            return EntradaMercadoria::ExcluiItem(tx, m_nota.codigo(), codId, true);
        });
    }))
        return;
    if (!excluido)
        return mostraComoErro(excluido.recusa(), this);
    // Its serials went with it.
    m_seriesExcluidas.removeIf([codId](const Series::Serie &s) { return s.item == codId; });
    // Emitted only after the deletion went through, so whoever listens reads the items as they now
    // are.
    emit itensMudaram();
}

void ItemEntrada::ExcluirItemClick()
{
    const int codId = m_nota.linha();
    if (codId < 0)
        return;
    // The serials of this item that the user has deleted from its list but that are still in the
    // database.
    QList<Series::Serie> doItem;
    for (const Series::Serie &s : m_seriesExcluidas)
        if (s.item == codId)
            doItem << s;
    // With three serials stored and two of them waiting for deletion, 3 > 2 stops here. Once the
    // third is deleted from the list, 3 > 3 is false and the item may go.
    try {
        // Serials deleted from its list in this edit count as gone: they go
        // with the item.
        if (Series::QuantidadeSeries(DM->IBDatabase1(), codId) > doItem.size()) {
            Dialogs::warning(QStringLiteral("Exite série(s) registrada(s) para este PRODUTO \n"
                                            "é nescessário (Excluir primeiro série(s))!!"),
                             QString(), this);
            return;
        }
        if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Item sem Devolver para o estoque?"),
                          QStringLiteral("Exclusão de Registros..."), false, this))
            return;
        // Opened after the question, so no transaction is held while the user decides.
        Transaction tx(DM->IBDatabase1());
        // The serials go before the item and in the same transaction. A refusal returns before the
        // commit.
        for (const Series::Serie &s : doItem)
            Series::ExcluiSerie(tx, s.codigo, s.produto);
        if (const Resultado<> r = EntradaMercadoria::ExcluiItem(tx, m_nota.codigo(), codId, false); !r)
            return mostraComoErro(r.recusa(), this);
        tx.commit();
        // Done only after the commit: if the deletion fails, the serials are still waiting and the
        // user's edit is not lost.
        m_seriesExcluidas.removeIf([codId](const Series::Serie &s) { return s.item == codId; });
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    emit itensMudaram();
}

void ItemEntrada::NumeroSequenciaClick()
{
    const int codId = m_nota.linha();
    if (codId >= 0)
        Dialogs::show(QStringLiteral("Número de sequência é %1").arg(codId), QString(), this);
}

// Gives the grid its context menu and opens the serial list on a double click. The actions belong
// to the grid, which deletes them with itself; the caller gets pointers only.
std::tuple<QAction *, QAction *, QAction *> ItemEntrada::menuDaGrade(QAbstractItemView *grade)
{
    grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *excluir = new QAction(QStringLiteral("Excluir Item"), grade);
    excluir->setObjectName(QStringLiteral("ExcluirItem"));
    auto *sequencia = new QAction(QStringLiteral("Número de sequência do Item"), grade);
    sequencia->setObjectName(QStringLiteral("NumeroSequencia"));
    // Has no command connected: choosing it just closes the menu.
    auto *fechar = new QAction(QStringLiteral("Fechar"), grade);
    fechar->setObjectName(QStringLiteral("FecharMenu"));
    grade->addActions({excluir, sequencia, fechar});
    connect(excluir, &QAction::triggered, this, &ItemEntrada::ExcluirItemClick);
    connect(sequencia, &QAction::triggered, this, &ItemEntrada::NumeroSequenciaClick);
    connect(grade, &QAbstractItemView::doubleClicked, this, &ItemEntrada::ListaSeries);
    return {excluir, sequencia, fechar};
}

// Deletes the waiting serials in the caller's transaction, so they are kept or undone together
// with the rest of the save. The list itself is not emptied here.
void ItemEntrada::gravaSeriesExcluidas(Transaction &tx) const
{
    for (const Series::Serie &s : m_seriesExcluidas)
        Series::ExcluiSerie(tx, s.codigo, s.produto);
}

void ItemEntrada::ListaSeries()
{
    const int codId = m_nota.linha();
    if (codId < 0)
        return;
    // Deleting a serial is an edit of the note: in browse the list only reads.
    std::function<void(const Series::Serie &)> exclui;
    // Left empty in browse. While editing, a deletion is only noted here; the database changes
    // later, in gravaSeriesExcluidas or when the item is deleted.
    if (m_editando)
        exclui = [this](const Series::Serie &s) { m_seriesExcluidas << s; };
    // Passed to the list because these serials are still stored and a fresh read would bring them
    // back.
    QList<int> excluidas;
    for (const Series::Serie &s : m_seriesExcluidas)
        excluidas << s.codigo;
    TFrmItensSerie lista(codId, window(), exclui, excluidas);
    lista.exec();
}
