/*
 * Handles the item lines of the note on screen. A new line lives in m_item while m_inserindo is
 * set: novoItem starts it, saiCodigoBarras fills it from the bar code, and LancaItemClick checks
 * the typed values, writes header and line together and then clears it through cancelaItem. Both
 * pickers only put a code in DBEdit19 and leave the rest to saiCodigoBarras. Deleting works on the
 * grid's current line, found by itemAtual, with or without returning it to stock. After a line is
 * added or removed, recarrega refreshes the screen.
 */
#include "registers/inward/screens/TFrmEntradaMercadoria.h"
#include "registers/inward/screens/TelaEntrada.h"

#include "core/Calculos.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "registers/products/logic/Series.h"
#include "registers/inward/screens/ImpressaoEntrada.h"
#include "reports/RelatorioPreview.h"
#include "registers/products/screens/TFrmItensSerie.h"
#include "registers/inward/screens/TFrmPesquisaNotaEntrada.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "registers/products/screens/TFrmSerie.h"
#include "ui/FormHelpers.h"
#include "ui/ListaConsulta.h"
#include "ui/RegistroTelas.h"
#include "ui/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>

using namespace TelaEntrada;

// The note's items: posting, returning and deleting lines, serial numbers,
// and the product and stock pickers.

void TFrmEntradaMercadoria::novoItem()
{
    // Must be set before mostraItem, which leaves the quantity blank unless a line is being
    // entered.
    m_inserindo = true;
    m_item = EntradaMercadoria::Item();
    mostraItem();
    DBEdit19->setReadOnly(false);
    // The casts give the braced list a single element type; without them the loop over different
    // widget classes doesn't compile.
    for (QWidget *w : {static_cast<QWidget *>(BtnLancaItem), static_cast<QWidget *>(BtnLancarItens),
                       static_cast<QWidget *>(BtnDevolucao), static_cast<QWidget *>(GrdItens)})
        w->setEnabled(true);
}

void TFrmEntradaMercadoria::cancelaItem()
{
    // Lowered before mostraItem, so quantity, price and line total come out blank and not as the
    // defaults of an empty item.
    m_inserindo = false;
    m_item = EntradaMercadoria::Item();
    mostraItem();
    DBEdit18->clear();
}

void TFrmEntradaMercadoria::mostraItem()
{
    // The shortest form drops trailing zeros: a quantity of 2 appears as 2, not 2.00.
    DBEdit18->setText(m_inserindo ? br().toString(m_item.quantidade, 'g', QLocale::FloatingPointShortest) : QString());
    DBEdit19->setText(m_item.codBarras);
    DBEdit20->setText(m_item.descricao);
    // Until a product has been found the price and the line total stay blank, so an empty item
    // doesn't look like one that costs zero.
    const bool preco = m_inserindo && m_item.produto > 0;
    DBEdit21->setText(preco ? br().toString(m_item.precoUnitario, 'g', QLocale::FloatingPointShortest) : QString());
    // Uses the quantity and price held in m_item, not the text of the fields: 3 at 2.50 shows
    // 7.50.
    DBEdit22->setText(preco ? dinheiro(m_item.quantidade * m_item.precoUnitario) : QString());
    DBEditIPI->setText(m_item.ipi);
    DBEditICMS->setText(m_item.icms);
}

bool TFrmEntradaMercadoria::saiCodigoBarras()
{
    QString codigo = DBEdit19->text().trimmed();
    if (codigo.isEmpty()) {
        Dialogs::warning(QStringLiteral("É preciso digitar o código"), QString(), this);
        // The field is left holding 0, which is no longer empty, so a second try without typing
        // passes this test and goes on to the lookup.
        DBEdit19->setText(QStringLiteral("0"));
        Panel3->setText(DicaProduto);
        return false;
    }
    // Only when the CODIGOBARRA parameter is SIM are codes shorter than 13 characters, the length
    // of an EAN-13 code, completed. The full code is written back to the field so that the screen
    // shows what was looked up.
    if (DM->parametro(QStringLiteral("CODIGOBARRA")).toString().trimmed() == QLatin1String("SIM")
        && codigo.size() < 13) {
        const Resultado<QString> completo = EntradaMercadoria::CompletaCodigoBarras(codigo);
        if (!completo) {
            Tela::mostra(completo.recusa(), this);
            return false;
        }
        codigo = *completo;
        DBEdit19->setText(codigo);
    }
    std::optional<EntradaMercadoria::Item> item;
    // The price already in m_item is handed to the lookup along with the code. A database error is
    // shown by executa and leaves m_item as it was.
    if (!Tela::executa(this, [&] {
        item = EntradaMercadoria::ItemDoProduto(DM->IBDatabase1(), codigo, TransacaoPreco, m_item.precoUnitario);
    }))
        return false;
    // An empty item means no such product. Even when the product form is opened from here the
    // answer is false, so the code has to be entered again afterwards.
    if (!item) {
        if (Dialogs::ask(QStringLiteral("Produto não encontrado!!, Deseja Cadastrar?"), QStringLiteral("Aviso"), true, this))
            abreCadastro(QStringLiteral("TFrmProdutos"));
        return false;
    }
    Panel3->clear();
    // Keeps the quantity typed.
    bool ok = false;
    // The looked-up item replaces m_item, so the typed quantity is carried over first. Text that
    // isn't a number, zero or a negative value becomes 1.
    const double q = br().toDouble(DBEdit18->text().trimmed(), &ok);
    item->quantidade = ok && q > 0 ? q : 1;
    // Assigned only after every check has passed, so a failed lookup doesn't disturb the previous
    // item.
    m_item = *item;
    mostraItem();
    return true;
}

void TFrmEntradaMercadoria::LancaItemClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 17))
        return;
    if (!verificaCabecalhoItem(false))
        return;
    if (m_inserindo) {
        // The lookup is repeated if no product was found yet or the code was changed since;
        // otherwise the line would be stored with the product of the earlier code.
        if (m_item.produto == 0 || m_item.codBarras != DBEdit19->text().trimmed()) {
            // Raised just for the lookup and lowered before its answer is tested, so a found and a
            // refused code both leave it false.
            m_verificando = true;
            const bool ok = saiCodigoBarras();
            m_verificando = false;
            if (!ok) {
                foca(DBEdit19);
                return;
            }
        }
        // The typed values go into a copy, so a refusal further down leaves m_item untouched. The
        // copy is also needed at the end, after cancelaItem has emptied m_item.
        EntradaMercadoria::Item item = m_item;
        // What counts as a valid quantity depends on the product's unit and on whether it carries
        // serial numbers.
        const Resultado<double> quantidade =
            EntradaMercadoria::LeQuantidade(DBEdit18->text(), item.unidade, item.serie == QLatin1String("SIM"));
        if (!quantidade) {
            // The quantity is corrected where it was typed (leaving the field
            // would only show the same message again).
            Dialogs::warning(quantidade.recusa().mensagem, QString(), this);
            foca(DBEdit18);
            return;
        }
        item.quantidade = *quantidade;
        // Each value typed, then the item as a whole (its total) and the
        // header's amounts that go with it: refused here, nothing is written.
        const auto recusado = [this](const Recusa &r, QWidget *campo) {
            Dialogs::warning(r.mensagem, QString(), this);
            foca(campo);
        };
        const Resultado<double> preco = EntradaMercadoria::LeValor(DBEdit21->text(), QStringLiteral("Preço Compra"));
        if (!preco)
            return recusado(preco.recusa(), DBEdit21);
        item.precoUnitario = *preco;
        // IPI and ICMS stay as text in the item. LeTaxa is called only to find out whether they
        // can be accepted, and the number it returns is dropped.
        item.ipi = DBEditIPI->text().trimmed();
        if (const auto ipi = EntradaMercadoria::LeTaxa(item.ipi, QStringLiteral("I.P.I.")); !ipi)
            return recusado(ipi.recusa(), DBEditIPI);
        item.icms = DBEditICMS->text().trimmed();
        if (const auto icms = EntradaMercadoria::LeTaxa(item.icms, QStringLiteral("ICMS")); !icms)
            return recusado(icms.recusa(), DBEditICMS);
        if (const Resultado<> r = EntradaMercadoria::ConfereItem(item); !r)
            return recusado(r.recusa(), DBEdit21);
        // These are header amounts, so a refusal moves the focus to DBEdit9 and not to a field of
        // the item.
        if (const Resultado<> r = EntradaMercadoria::ConfereValores(documento()); !r)
            return recusado(r.recusa(), DBEdit9);
        QString estoque;
        Documento gravado;
        // The 0 is a placeholder: it is overwritten by the transaction's result, and an exception
        // returns before it could be used.
        Resultado<int> lancado = 0;
        const QString erroLancamento = QStringLiteral("Ocorreu um erro na digitação do código. Tente novamente!!\n");
        try {
            // Header check, header write and new line all run on one transaction. The header is
            // checked first, since the line is attached to the note it describes, and a refusal at
            // that point returns before either write.
            lancado = emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) -> Resultado<int> {
                if (auto r = EntradaMercadoria::ConfereCabecalho(
                        tx, codEntrada(), documento().valor(QStringLiteral("CODDOCUMENTO")).toInt(),
                        documento().valor(QStringLiteral("CODEMPRESA")).toInt());
                    !r)
                    return r.recusa();
                gravado = GravaDocumento(tx, documento());
                const Resultado<int> id =
                    EntradaMercadoria::LancaItem(tx, codEntrada(), item, sessao().EditCoEmpresa.toInt());
                if (!id)
                    return id;
                // Reads the transaction named by the header as just written. If there is none,
                // estoque stays empty and the serial number form below is not opened.
                const auto t = EntradaMercadoria::LeTransacao(tx, gravado.valor(QStringLiteral("CODDOCUMENTO")).toInt());
                estoque = t ? t->estoque : QString();
                return id;
            });
        } catch (const DbError &e) {
            Dialogs::error(erroLancamento + e.text(), QString(), this);
            return;
        }
        if (!lancado) {
            // Shown as this screen has always shown what stops a launch.
            Recusa r = lancado.recusa();
            r.mensagem = erroLancamento + r.mensagem;
            r.tipo = Dialogs::Kind::Error;
            Tela::mostra(r, this);
            return;
        }
        const int codId = *lancado;
        // The screen is changed only now that the launch has succeeded; after an error or a
        // refusal the typed item is still there to be corrected.
        mostraDocumento(gravado);
        cancelaItem();
        recarrega();
        // Serial numbers are asked for only when the product uses them and the transaction brings
        // goods into stock. The form needs the line's id, so it can open only after the line is
        // stored.
        if (item.serie == QLatin1String("SIM") && estoque == QLatin1String("ENTRADA")) {
            TFrmSerie serie(codId, item.quantidade, this);
            serie.exec();
        }
    }
    // Also reached when no line was being entered: the button then skips the launch and just
    // offers to start an item.
    if (DBEdit19->isEnabled()) {
        if (Dialogs::ask(QStringLiteral("Deseja lançar outro item?"), QStringLiteral("Lançamento de item..."), true, this)) {
            novoItem();
            foca(DBEdit19);
        } else {
            foca(BtnGravar);
        }
    }
}

int TFrmEntradaMercadoria::itemAtual() const
{
    // The grid's row number is used directly as the document's line number, so the grid has to
    // show the lines in document order. With no current row, or one past the end, the answer is
    // -1, which callers test with codId < 0.
    const int linha = GrdItens->currentIndex().row();
    if (linha < 0 || linha >= documento().linhas())
        return -1;
    return documento().valor(linha, QStringLiteral("COD_ID")).toInt();
}

void TFrmEntradaMercadoria::BtnDevolucaoClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 18))
        return;
    const int codId = itemAtual();
    if (codId < 0) {
        Dialogs::warning(QStringLiteral("Não existe nenhum produto lançado!! "), QString(), this);
        foca(DBEdit3);
        return;
    }
    if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Item?"), QStringLiteral("Exclusão de Registros..."), false, this))
        return;
    Resultado<> excluido;
    if (!Tela::executa(this, [&] {
        // The last argument, true, is the variant that returns the item to stock; ExcluirItemClick
        // passes false. On a database error executa has already shown the message, so only a
        // refusal is left to report below.
        excluido = emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
            return EntradaMercadoria::ExcluiItem(tx, codEntrada(), codId, true);
        });
    }))
        return;
    if (!excluido) {
        Recusa r = excluido.recusa();
        r.tipo = Dialogs::Kind::Error; // as the screen has always shown it
        Tela::mostra(r, this);
        return;
    }
    recarrega();
}

void TFrmEntradaMercadoria::ExcluirItemClick()
{
    const int codId = itemAtual();
    if (codId < 0)
        return;
    try {
        // A line that still has serial numbers is turned away before the question is asked; they
        // must be deleted first.
        if (Series::QuantidadeSeries(DM->IBDatabase1(), codId) > 0) {
            Dialogs::warning(QStringLiteral("Exite série(s) registrada(s) para este PRODUTO \n"
                                            "é nescessário (Excluir primeiro série(s))!!"),
                             QString(), this);
            return;
        }
        if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Item sem Devolver para o estoque?"),
                          QStringLiteral("Exclusão de Registros..."), false, this))
            return;
        // Opened after the user has answered, so no transaction is held while the question is on
        // screen. A refusal returns without reaching the commit.
        Transaction tx(DM->IBDatabase1());
        if (const Resultado<> r = EntradaMercadoria::ExcluiItem(tx, codEntrada(), codId, false); !r) {
            Recusa erro = r.recusa();
            erro.tipo = Dialogs::Kind::Error; // as the screen has always shown it
            Tela::mostra(erro, this);
            return;
        }
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    recarrega();
}

void TFrmEntradaMercadoria::NumeroSequenciaClick()
{
    // Shows the line's COD_ID, the same id that deletion and serial numbers work with.
    const int codId = itemAtual();
    if (codId >= 0)
        Dialogs::show(QStringLiteral("Número de sequência é %1").arg(codId), QString(), this);
}

void TFrmEntradaMercadoria::ListaSeries()
{
    const int codId = itemAtual();
    if (codId < 0)
        return;
    TFrmItensSerie lista(codId, this);
    lista.exec();
}

void TFrmEntradaMercadoria::pesquisaProduto()
{
    TFrmPesquisaProduto::Opcoes o;
    // A caption's position is the number the search below receives as chave, so reordering the
    // list means renumbering the cases. The starting key, 1, is the search by name.
    o.chaves = {QStringLiteral("Código"),
                QStringLiteral("Nome"),
                QStringLiteral("Preço Venda"),
                QStringLiteral("Consulta Por Código do Fornecedor"),
                QStringLiteral("Consulta por Trecho"),
                QStringLiteral("Consulta por Categoria")};
    o.chave = 1;
    o.pesquisa = [](int chave, const QString &texto) -> std::optional<ConsultaProdutos> {
        const QString base = QStringLiteral("SELECT CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, PRECOVENDA FROM PRODUTOS WHERE ");
        QString esc = texto;
        // Makes typed wildcards match literally: 50%_A becomes 50\%\_A. The backslash must be
        // escaped first, or the ones added for % and _ would be doubled in turn.
        esc.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        switch (chave) {
        case 0: return ConsultaProdutos{base + QStringLiteral("CODBARRAS = ?"), {texto}};
        // Matches the start of the description, while case 4 puts a % on both sides and finds the
        // text anywhere in it.
        case 1: return ConsultaProdutos{base + QStringLiteral("DESCRICAO LIKE ? ESCAPE '\\'"), {esc + QLatin1Char('%')}};
        case 2: {
            bool ok = false;
            // The price is read in Brazilian format, so 12,50 searches for 12.5. Text that isn't a
            // number raises an error instead of searching for zero.
            const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto.trimmed(), &ok);
            if (!ok)
                throw DbError(QStringLiteral("\"%1\" não é um preço válido.").arg(texto));
            return ConsultaProdutos{base + QStringLiteral("PRECOVENDA = ?"), {v}};
        }
        case 3: {
            bool ok = false;
            const int n = texto.trimmed().toInt(&ok);
            if (!ok)
                throw DbError(QStringLiteral("\"%1\" não é um código de fornecedor.").arg(texto));
            return ConsultaProdutos{base + QStringLiteral("CODFORNECEDOR = ?"), {n}};
        }
        case 4:
            return ConsultaProdutos{base + QStringLiteral("DESCRICAO LIKE ? ESCAPE '\\'"),
                                    {QLatin1Char('%') + esc + QLatin1Char('%')}};
        default: throw DbError(QStringLiteral("Você não selecionou chave de pesquisa"));
        }
    };
    const auto p = TFrmPesquisaProduto::escolhe(this, o);
    if (!p)
        return;
    // The code is put in the field in either mode, but the product is looked up only while a line
    // is being entered, since saiCodigoBarras overwrites m_item.
    DBEdit19->setText(p->codigoBarras);
    if (m_inserindo && !saiCodigoBarras())
        foca(DBEdit19);
}

void TFrmEntradaMercadoria::escolheNoEstoque()
{
    if (!m_inserindo) {
        Dialogs::warning(QStringLiteral("É preciso lancar o item antes de localizar!! \n"
                                        "Para sair da escolha do produto tecle [esc]. "),
                         QString(), this);
        return;
    }
    const QString estoque = QStringLiteral("TFrmEstoque");
    // The stock screen is opened by its registered name, so its presence is tested before trying
    // to open it.
    if (!RegistroTelas::registrada(estoque)) {
        Dialogs::warning(QStringLiteral("A consulta de estoque não está disponível."), QString(), this);
        return;
    }
    // The stock screen as picker leaves the chosen product's bar code in its
    // property "CodBarrasEscolhido" (none when it was closed without a choice).
    QVariant escolhido;
    // The choice is copied out of the window by the callback into a local variable, which is read
    // as soon as abre returns; this depends on the picker having finished by then.
    RegistroTelas::abre(estoque, this, true, {},
                        [&escolhido](QWidget *w) { escolhido = w->property("CodBarrasEscolhido"); });
    if (!escolhido.isValid())
        return;
    DBEdit19->setText(escolhido.toString());
    if (!saiCodigoBarras())
        foca(DBEdit19);
}
