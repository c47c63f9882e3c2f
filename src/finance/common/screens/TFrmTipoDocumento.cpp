/*
 * Edits the transaction types, checking fields as they are left and the whole record again before
 * it is saved. The field checks pass at once when called with gravando true, because antesDeGravar
 * then runs VerificaTipoDocumento over the table's values. The CFOP list is only a view of
 * DOC_CFOP: the code's text is the source, carregaCfop refills the list when the stock effect asks
 * for the other kind, and mostraCfop selects the matching item. The event filter adds the cursor
 * moves, the forced reload of the list and the default item count.
 */
#include "finance/common/screens/TFrmTipoDocumento.h"

#include "finance/common/logic/CadastrosFinanceiros.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "reports/RelatorioPreview.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

using namespace Financeiro;

namespace {
const QString CampoVazio = QStringLiteral("O CAMPO NÃO PODE SER VAZIO ! ");
const QString EscolhaInvalida = QStringLiteral("Escolha Inválida, selecione a opção correta ! ");
const QString SiglaInvalida = QStringLiteral("Sigla inválida, selecione a opção correta ! ");
} // namespace

TFrmTipoDocumento::TFrmTipoDocumento(QWidget *parent)
    : TFrmCadastroConsulta(definicaoConsulta(QStringLiteral("TIPODOCUMENTO"), QStringLiteral("CODIGO"),
                                             QStringLiteral("VENDRAL  -  Transações: Tipo de Documento"),
                                             QStringLiteral("Relatório do Cadastro de Transações")),
                           {.paginaConsulta = "Consulta Transação",
                            .rotuloPesquisa = "Digite as Inicias da Transação",
                            .perguntaCodigo = "Digite: Código da Transação",
                            .codigoNaoEncontrado = "Transação não encontrada !!!",
                            .voltarNaoEncontrado = "Transação NÃO Encontrada!!"},
                           parent)
{
    setObjectName(QStringLiteral("FrmTipoDocumento"));
    Form::Campos &g = camposRegistro();
    // Captures g by reference, which is fine only because it is called inside the constructor and
    // never stored.
    auto legenda = [&](const char *texto) {
        auto *l = Form::rotulo(QString::fromUtf8(texto), TabSheet1);
        l->setWordWrap(true);
        g.sozinho(l);
    };
    // Captures only `this`, so the field check below can keep a copy that outlives the
    // constructor.
    auto vazio = [this](const char *coluna) { return textoCampo(QString::fromLatin1(coluna)).trimmed().isEmpty(); };

    campo("CODIGO", ControlesTipoDocumento::Codigo, "Codigo Automático").somenteLeitura().amarelo().largura(8).foco();
    g.novaLinha();
    campo("DESCRICAO", ControlesTipoDocumento::Descricao, "Descrição", 2).maiusculas().nome().verifica([this, vazio](bool gravando) {
        if (gravando || !vazio("DESCRICAO"))
            return true;
        Dialogs::show(CampoVazio, QString(), this);
        return false;
    });
    g.novaLinha();
    campo("TIPO_NOTA", ControlesTipoDocumento::TipoNota, "Sigla").maiusculas().largura(4).verifica([this](bool gravando) {
        return gravando || verificaLista("TIPO_NOTA", SiglasTransacao, true);
    });
    legenda("SIGLAS: [NF]-N.Fiscal e Nota Eletronica, [CF]-Cupom, [PV]-Pré-Venda, [OR]-Orçamento, "
            "[EF]-Forma Preço,[OE]-Outras.");
    campo("ESTOQUE", ControlesTipoDocumento::Estoque, "Estoque").maiusculas().largura(9).verifica([this](bool gravando) {
        return gravando || verificaLista("ESTOQUE", EfeitosEstoque, false);
    });
    legenda("ESTOQUE: -> [ENTRADA, SAIDA, ORCAMEN, SERVICO.]");
    campo("EMITENTE", ControlesTipoDocumento::Emitente, "Emitente").maiusculas().largura(12).verifica([this](bool gravando) {
        return gravando || verificaLista("EMITENTE", Emitentes, false);
    });
    legenda("EMITENTE: [CLIENTE, FORNECEDOR]");
    campo("PRECO", ControlesTipoDocumento::Preco, "Preço").maiusculas().largura(8).verifica([this](bool gravando) {
        return gravando || verificaPreco();
    });
    legenda("TIPO DE PREÇO: -> [VENDA, INDEX, COMPRA, CUSTO]");
    campo("QTD_ITENS", ControlesTipoDocumento::QtdItens, "Itens (Notas)").largura(6).verifica([this](bool gravando) {
        return gravando || verificaRegra(9);
    });
    g.novaLinha();
    campo("FORMAPAGAMENTO", ControlesTipoDocumento::FormaPagamento, "Forma Pagamento").maiusculas().largura(8).verifica([this](bool gravando) {
        return gravando || verificaRegra(10);
    });
    legenda("FORMA PAGAMENTO: AVISTA OU PRAZO");
    campo("SERVICO", ControlesTipoDocumento::Servico, "Serviço").maiusculas().largura(3).verifica([this](bool gravando) {
        return gravando || verificaRegra(11);
    });
    legenda("SERVIÇO (S/N)");
    campo("FISCAL", ControlesTipoDocumento::Fiscal, "Fiscal").maiusculas().largura(3).verifica([this](bool gravando) {
        return gravando || verificaRegra(12);
    });
    legenda("FISCAL CONTABILIDADE (S/N)");
    campo("DOC_CFOP", ControlesTipoDocumento::Cfop, "CFOP").largura(6);
    // The CFOP's description: chosen here or shown for the code typed.
    DBLookupComboBox1 = new QComboBox(TabSheet1);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    Controles::setDeDados(DBLookupComboBox1); // locked and unlocked with the fields
    DBLookupComboBox1->setMinimumContentsLength(30);
    DBLookupComboBox1->installEventFilter(this);
    g.sozinho(DBLookupComboBox1);
    g.grade()->setColumnStretch(3, 1);
    g.grade()->setRowStretch(g.grade()->rowCount(), 1);
    // The filter needs both controls: the CFOP to reread its list on entry, the item count to
    // offer a default on a click. They are looked up by column, so these lines must stay after the
    // campo() calls that declare them.
    for (const char *c : {"DOC_CFOP", "QTD_ITENS"})
        controle(c)->installEventFilter(this);
    auto *cfop = static_cast<QLineEdit *>(controle("DOC_CFOP"));
    // Typing a code moves the list, and picking from the list writes the code. The two do not
    // chase each other, because activated is sent only for a user's choice and not for the
    // setCurrentIndex in mostraCfop.
    connect(cfop, &QLineEdit::textChanged, this, &TFrmTipoDocumento::mostraCfop);
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this, cfop](int i) {
        if (i >= 0 && tabela().emEdicao())
            cfop->setText(DBLookupComboBox1->itemData(i).toString());
    });
    // Another row, or a cancelled edit, can change both the stock effect and the code, so both
    // signals go through carregaCfop and not just mostraCfop.
    connect(&tabela(), &TabelaDados::linhaMudou, this, &TFrmTipoDocumento::carregaCfop);
    connect(&tabela(), &TabelaDados::estadoMudou, this, &TFrmTipoDocumento::carregaCfop);

    grade({{"CODIGO", "CODIGO"},
           {"DESCRICAO", "DESCRICAO"},
           {"TIPO_NOTA", "TIPO"},
           {"ESTOQUE", "ESTOQUE"},
           {"EMITENTE", "EMITENTE"},
           {"PRECO", "PRECO"},
           {"FORMAPAGAMENTO", "FORMAPAGAMENTO"},
           {"QTD_ITENS", "QTD_ITENS"},
           {"SERVICO", "SERVICO"},
           {"FISCAL", "FISCAL"},
           {"DOC_CFOP", "DOC_CFOP"}});
    montaConsulta();
    // Tab goes from the code to its list, and from there eventFilter sends it on to the save
    // button while editing.
    setTabOrder(cfop, DBLookupComboBox1);
    resize(900, 600);
}

QWidget *TFrmTipoDocumento::controle(const char *coluna) const
{
    // Null while the form is still being declared (events reach the filter then).
    const CampoCadastro *c = procuraCampo(QString::fromLatin1(coluna));
    return c ? c->controle() : nullptr;
}

// Checks the trimmed text of a column against `lista`. With `siglas` only the first two characters
// count, so "NF-E" is looked up as "NF"; otherwise the whole text must be an entry. The two tests
// are independent: an empty text gets the required-field message and then goes through the list
// test as well.
bool TFrmTipoDocumento::verificaLista(const char *coluna, const QStringList &lista, bool siglas)
{
    const QString t = textoCampo(QString::fromLatin1(coluna)).trimmed();
    bool ok = true;
    if (t.isEmpty()) {
        Dialogs::show(CampoVazio, QString(), this);
        ok = false;
    }
    if (!lista.contains(siglas ? t.left(2) : t)) {
        Dialogs::show(siglas ? SiglaInvalida : EscolhaInvalida, QString(), this);
        ok = false;
    }
    return ok;
}

// Stops at the first failure, unlike verificaLista. The last step judges the price basis together
// with the issuer on screen, so a price that is in the list can still be refused for that issuer.
bool TFrmTipoDocumento::verificaPreco()
{
    const QString preco = textoCampo("PRECO").trimmed();
    if (preco.isEmpty()) {
        Dialogs::show(CampoVazio, QString(), this);
        return false;
    }
    if (!Precos.contains(preco)) {
        Dialogs::show(EscolhaInvalida, QString(), this);
        return false;
    }
    return Tela::confere(ConferePrecoFornecedor(textoCampo("EMITENTE"), preco), this);
}

// The save rule `regra` on what the form shows (true when it passes, or
// when it is not the rule that fails first among the fields checked).
bool TFrmTipoDocumento::verificaRegra(int regra)
{
    TipoDocumento t;
    // Only the fields of the rule are filled: the others are taken as valid.
    t.descricao = QStringLiteral("X");
    t.tipoNota = QStringLiteral("NF");
    t.estoque = QStringLiteral("SAIDA");
    t.emitente = QStringLiteral("CLIENTE");
    t.preco = QStringLiteral("VENDA");
    t.qtdItens = 1;
    t.formaPagamento = QStringLiteral("AVISTA");
    t.servico = t.fiscal = QStringLiteral("N");
    namespace C = ControlesTipoDocumento;
    // Control name of the field under test, compared below with the one in the refusal. Inside
    // this method the name hides the member function controle().
    const char *controle = nullptr;
    switch (regra) {
    // Each case replaces one preset value with the form's text. For rule 10, FORMAPAGAMENTO comes
    // from the screen while the item count stays 1 and both flags stay "N". A new case must set
    // both the value and the matching control name, or its refusal is dropped below; a number
    // without a case passes.
    case 9: t.qtdItens = textoCampo("QTD_ITENS"); controle = C::QtdItens; break;
    case 10: t.formaPagamento = textoCampo("FORMAPAGAMENTO"); controle = C::FormaPagamento; break;
    case 11: t.servico = textoCampo("SERVICO"); controle = C::Servico; break;
    case 12: t.fiscal = textoCampo("FISCAL"); controle = C::Fiscal; break;
    default: return true;
    }
    t.cfop.clear(); // the CFOP rule is the last: it never answers here
    const Resultado<> r = VerificaTipoDocumento(t);
    // A refusal naming another control counts as a pass here, so leaving one field never complains
    // about a different one.
    if (r.ok() || r.recusa().campo != QLatin1String(controle))
        return true;
    Recusa recusa = r.recusa();
    recusa.campo.clear(); // the form keeps the cursor where the user is going
    Tela::mostra(recusa, this);
    return false;
}

// Last gate before the row is written. It reads the table's values, where the checks on leaving a
// field read the text on screen.
bool TFrmTipoDocumento::antesDeGravar()
{
    auto texto = [this](const char *c) { return tabela().valor(QString::fromLatin1(c)).toString(); };
    TipoDocumento t;
    t.descricao = texto("DESCRICAO");
    t.tipoNota = texto("TIPO_NOTA");
    t.estoque = texto("ESTOQUE");
    t.emitente = texto("EMITENTE");
    t.preco = texto("PRECO");
    t.qtdItens = tabela().valor(QStringLiteral("QTD_ITENS"));
    t.formaPagamento = texto("FORMAPAGAMENTO");
    t.servico = texto("SERVICO");
    t.fiscal = texto("FISCAL");
    t.cfop = texto("DOC_CFOP");
    // Optional because the result is assigned inside the lambda. If executa reports failure, r may
    // still be empty, so that return has to come before r is dereferenced.
    std::optional<Resultado<>> r;
    if (!Tela::executa(this, [&] {
        r = VerificaTipoDocumento(t);
    }))
        return false;
    if (r->ok())
        return true;
    // The first rules send the cursor back to the start of the record, the
    // last ones to the field concerned (its page first).
    namespace C = ControlesTipoDocumento;
    Recusa recusa = r->recusa();
    // A refusal on Fiscal puts the cursor on the Fiscal field, while one on the stock effect puts
    // it on CODIGO. A new rule whose field should receive the cursor has to be added to this list.
    const bool noCampo = QStringList{C::FormaPagamento, C::Servico, C::Fiscal, C::Cfop}.contains(recusa.campo);
    // The target is looked up while recusa.campo still holds the name, which is cleared just
    // below. The cursor is then moved after the message, and a name that matches no child simply
    // moves nothing.
    QWidget *alvo = noCampo ? findChild<QWidget *>(recusa.campo) : controle("CODIGO");
    recusa.campo.clear();
    Tela::mostra(recusa, this);
    if (alvo)
        focaControle(alvo);
    return false;
}

bool TFrmTipoDocumento::podeExcluir()
{
    // The code is copied into the lambda, so the usage check works on the row that was current
    // when deletion was asked for.
    const int codigo = tabela().valor(definicao().chave).toInt();
    return livreParaExcluir([codigo] { return TipoDocumentoEmDocumento(codigo); },
                            QStringLiteral("Transação usada em vendas, orçamentos ou entradas de mercadorias, "
                                           "não pode ser excluída ! "));
}

void TFrmTipoDocumento::carregaCfop()
{
    // Entry codes for an "ENTRADA" transaction, exit codes otherwise.
    const QString tipo = TipoCfop(textoCampo("ESTOQUE"));
    // Moving between two "SAIDA" rows keeps the list and only changes the selection; moving from
    // "SAIDA" to "ENTRADA" reads it again. An empty list is always read again, so a load that
    // failed is retried on the next call even though the kind was recorded.
    if (DBLookupComboBox1->property("TipoCarregado").toString() != tipo || DBLookupComboBox1->count() == 0) {
        // The item keys have to agree with the trimmed text that mostraCfop searches for; keys
        // with padding would never match.
        ListaConsulta::liga(DBLookupComboBox1, Listas::cfops(tipo),
                            {.atual = ListaConsulta::Atual::Livre, .chave = ListaConsulta::Chave::TextoAparado});
        try {
            ListaConsulta::atualiza({DBLookupComboBox1});
        } catch (const DbError &) {
            // The list only shows the description of the code typed beside
            // it; no codes of the other kind stay in it.
            DBLookupComboBox1->clear();
        }
        // Recorded on the combo itself, which lets eventFilter force a reload just by clearing the
        // property.
        DBLookupComboBox1->setProperty("TipoCarregado", tipo);
    }
    mostraCfop();
}

void TFrmTipoDocumento::mostraCfop()
{
    // A code that is not in the list gives -1, which clears the selection and does not leave the
    // description of the previous row on show.
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findData(textoCampo("DOC_CFOP").trimmed()));
}

// Only adds side effects: every event still goes on to the base class, whose answer is returned.
// While controle() is still null the comparisons simply fail, so early events fall through.
bool TFrmTipoDocumento::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (objeto == controle("DOC_CFOP") && tipo == QEvent::FocusIn) {
        // The cleared property reads back as an empty text, which differs from the kind wanted, so
        // carregaCfop does not take its shortcut.
        DBLookupComboBox1->setProperty("TipoCarregado", QVariant()); // read again: the CFOP table may have changed
        carregaCfop();
    } else if (objeto == DBLookupComboBox1 && tipo == QEvent::FocusOut && tabela().emEdicao()) {
        const auto reason = static_cast<QFocusEvent *>(evento)->reason();
        // Only a forward Tab jumps to the save button. Shift+Tab has a different reason and a
        // mouse click keeps the target the user chose.
        if (reason == Qt::TabFocusReason)
            BtnGravar->setFocus();
    } else if (objeto == controle("QTD_ITENS") && tipo == QEvent::MouseButtonPress && tabela().emEdicao()) {
        auto *itens = static_cast<QLineEdit *>(controle("QTD_ITENS"));
        bool ok = false;
        const int n = itens->text().trimmed().toInt(&ok);
        // Clicking the field while it holds no positive whole number fills in 20: an empty text,
        // "0" and "-3" all become "20", while "12" is kept. Entering with Tab does not do this, as
        // only a mouse press is watched.
        if (!ok || n <= 0)
            itens->setText(QStringLiteral("20"));
    }
    return TFrmCadastroConsulta::eventFilter(objeto, evento);
}

Relatorio::Definicao TFrmTipoDocumento::listagem() const
{
    using Relatorio::Coluna;
    // The rows come from a query of their own over the whole table in code order, so a search made
    // on the consultation page does not shorten the printed list.
    return Relatorio::listagemDeCadastro(
        definicao().tituloListagem,
        {Coluna(QStringLiteral("Código"), QStringLiteral("CODIGO"), 12),
         Coluna(QStringLiteral("Descrição Transação"), QStringLiteral("DESCRICAO"), 40),
         Coluna(QStringLiteral("Sigla"), QStringLiteral("TIPO_NOTA"), 9),
         Coluna(QStringLiteral("Estoque"), QStringLiteral("ESTOQUE"), 15),
         Coluna(QStringLiteral("Emitente"), QStringLiteral("EMITENTE"), 19),
         Coluna(QStringLiteral("Forma"), QStringLiteral("FORMAPAGAMENTO"), 13),
         Coluna(QStringLiteral("Itens"), QStringLiteral("QTD_ITENS"), 9, Qt::AlignRight),
         Coluna(QStringLiteral("PREÇO"), QStringLiteral("PRECO"), 13),
         Coluna(QStringLiteral("Contabil"), QStringLiteral("FISCAL"), 16),
         Coluna(QStringLiteral("Serviço"), QStringLiteral("SERVICO"), 13),
         Coluna(QStringLiteral("CFOP"), QStringLiteral("DOC_CFOP"), 10)},
        Relatorio::Dados::consulta(DM->IBDatabase1(), QStringLiteral("SELECT * FROM TIPODOCUMENTO ORDER BY CODIGO")));
}

void TFrmTipoDocumento::imprime()
{
    RelatorioPreview::mostra(listagem(), Relatorio::OpcoesPreview::percentual(80), this);
}
