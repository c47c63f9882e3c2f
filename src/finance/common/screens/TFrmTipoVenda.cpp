/*
 * Edits the sale plans: tender, price factor, account heading and instalment settings. Fields are
 * checked as they are left, and antesDeGravar runs the full rules on the table's values before a
 * save. Tender 1, cash, hides the three instalment fields, and mostraParcelas brings them back
 * when the form is shown, the description gets the cursor, a panel button is pressed or a save is
 * done. The text of COD_ESPECIFICACAO is the source for both the heading list and the account type
 * box, which mostraEspecificacao refreshes after typing, a choice, a search or a change of row.
 */
#include "finance/common/screens/TFrmTipoVenda.h"

#include "finance/common/logic/CadastrosFinanceiros.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "reports/RelatorioPreview.h"
#include "ui/program/RegistroTelas.h"
#include "ui/register/TabelaDados.h"
#include "ui/search/ListaConsulta.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <optional>

using namespace Financeiro;

namespace {
const QString CampoVazioTipoVenda = QStringLiteral("O CAMPO NÃO PODE SER VAZIO ! ");
const QString FinalizadoraVazia =
    QStringLiteral("O CAMPO DO CODIGO FINALIZADORA PARA PAF-ECF NÃO PODE SER VAZIO ! ");
const QString EspecificacaoVazia = QStringLiteral("O CAMPO DO CODIGO ESPECIFICAÇÃO NÃO PODE SER VAZIO ! ");
// The instalment columns, declared by the loop in the constructor and shown or hidden together by
// mostraParcelas. That loop picks label and control name by column and treats anything unmatched
// as PLANO_DUPLICATA, so a new entry here needs its own branch there.
const char *const Parcelas[] = {"PLANO_PARCELA", "DIA_VENCIMENTO1", "PLANO_DUPLICATA"};
} // namespace

TFrmTipoVenda::TFrmTipoVenda(QWidget *parent)
    : TFrmCadastroConsulta(definicaoConsulta(QStringLiteral("TIPOVENDA"), QStringLiteral("NUMERO"),
                                             QStringLiteral("Vendral - Planos_: Tipo de Venda"),
                                             QStringLiteral("Relatório do Cadastro de Planos")),
                           {.paginaConsulta = "Consulta Planos",
                            .rotuloPesquisa = "Planos_: Digite as Inicias do Tipo de Venda",
                            .perguntaCodigo = "Digite: Código do Plano_: Tipo de Venda: ",
                            .codigoNaoEncontrado = "Plano_:  Tipo de Venda não encontrada !!!",
                            .voltarNaoEncontrado = "Plano_:  Tipo de Venda NÃO Encontrado!!"},
                           parent)
{
    setObjectName(QStringLiteral("FrmTipoVenda"));
    Form::Campos &g = camposRegistro();
    campo("NUMERO", ControlesTipoVenda::Codigo, "Codigo Automático").somenteLeitura().amarelo().largura(8).foco();
    g.novaLinha();
    campo("DESCRICAO", ControlesTipoVenda::Descricao, "Descrição", 2).maiusculas().nome().verifica([this](bool gravando) {
        if (gravando || !textoCampo("DESCRICAO").trimmed().isEmpty())
            return true;
        Dialogs::show(CampoVazioTipoVenda, QString(), this);
        return false;
    });
    campo("ENVIA_CAIXA", ControlesTipoVenda::EnviaCaixa, "Envia ao Caixa (S/N)").maiusculas().largura(3).verifica([this](bool gravando) {
        if (gravando)
            return true;
        // Only the first letter is judged, so "SIM" passes as "S". An empty text fails both tests
        // below and gets both messages.
        const QString t = textoCampo("ENVIA_CAIXA").trimmed().left(1);
        bool ok = true;
        if (t.isEmpty()) {
            Dialogs::show(CampoVazioTipoVenda, QString(), this);
            ok = false;
        }
        if (t != QLatin1String("S") && t != QLatin1String("N")) {
            Dialogs::show(QStringLiteral("Informe: (S/N), Escolha Inválida, opção incorreta ! "), QString(), this);
            ok = false;
        }
        return ok;
    });
    campo("FATOR", ControlesTipoVenda::Fator, "Fator Index").decimais(3).largura(10).verifica([this](bool gravando) {
        if (gravando)
            return true;
        // Runs the save rules on a record where only the factor comes from the form. Description
        // and till flag are filled so that they do not answer first, and the fields left unset may
        // be refused without harm, because only a refusal naming the factor control is reported.
        TipoVenda t;
        t.descricao = QStringLiteral("X");
        t.enviaCaixa = QStringLiteral("S");
        t.fator = textoCampo("FATOR");
        if (const Resultado<> r = VerificaTipoVenda(t); r.ok() || r.recusa().campo != QLatin1String(ControlesTipoVenda::Fator))
            return true;
        Dialogs::show(QStringLiteral("O CAMPO [FATOR] TEM QUE SER MAIOR QUE 1(UM) ! "), QString(), this);
        return false;
    });
    campo("COD_FINALIZADORA", ControlesTipoVenda::Finalizadora, "Finalizadora PAF-ECF").largura(4).verifica([this](bool gravando) {
        return gravando || verificaFinalizadora(controle("COD_FINALIZADORA"));
    });
    auto *tenders = Form::rotulo(QStringLiteral("1-Dinheiro  2-Cartão  3-Cheque  4-Prazo"), TabSheet1);
    g.sozinho(tenders);
    campo("COD_ESPECIFICACAO", ControlesTipoVenda::Especificacao, "Código Especificação").largura(8).dica("F8: Pesquisa");
    // The heading's description (chosen here or shown for the code
    // typed) and its account type.
    DBLookupEspecificacao = new QComboBox(TabSheet1);
    DBLookupEspecificacao->setObjectName(QStringLiteral("DBLookupEspecificacao"));
    Controles::setDeDados(DBLookupEspecificacao); // locked and unlocked with the fields
    DBLookupEspecificacao->setMinimumContentsLength(30);
    DBLookupEspecificacao->setToolTip(QStringLiteral("F8: Pesquisa"));
    DBLookupEspecificacao->installEventFilter(this);
    g.add(QStringLiteral("Especificação de Conta"), DBLookupEspecificacao);
    DBLookupComboBox1 = Form::edit(QStringLiteral("DBLookupComboBox1"), TabSheet1);
    DBLookupComboBox1->setReadOnly(true);
    // Keeps the box out of the locking that follows the edit state: it is filled by
    // mostraEspecificacao and stays read-only throughout. With click focus it is also skipped by
    // Tab, yet F8 still works after a click in it.
    Controles::setBloqueavel(DBLookupComboBox1, false);
    DBLookupComboBox1->setFocusPolicy(Qt::ClickFocus);
    DBLookupComboBox1->setMaximumWidth(60);
    Form::amarelo(DBLookupComboBox1);
    g.add(QStringLiteral("[1-Débito]  [2-Crédito] "), DBLookupComboBox1);
    g.novaLinha();
    for (const char *c : Parcelas) {
        const QString col = QString::fromLatin1(c);
        const QString rotulo = col == QLatin1String("PLANO_PARCELA")     ? QStringLiteral("Nº Parcelas")
                               : col == QLatin1String("DIA_VENCIMENTO1") ? QStringLiteral("Nº dias para o 1º Vencimento")
                                                                          : QStringLiteral("Gera Parcelas (S/N) ?");
        const char *nome = col == QLatin1String("PLANO_PARCELA")     ? ControlesTipoVenda::PlanoParcela
                           : col == QLatin1String("DIA_VENCIMENTO1") ? ControlesTipoVenda::DiaVencimento
                                                                     : ControlesTipoVenda::PlanoDuplicata;
        CampoCadastro &f = campo(col, QString::fromLatin1(nome), rotulo).maiusculas().largura(5);
        // The control is captured by pointer value so that verificaFinalizadora knows which field
        // was left; that decides whether it refuses or moves the cursor.
        QWidget *w = f.controle();
        f.verifica([this, w](bool gravando) { return gravando || verificaFinalizadora(w); });
    }
    g.grade()->setColumnStretch(3, 1);

    auto *codigo = static_cast<QLineEdit *>(controle("COD_ESPECIFICACAO"));
    codigo->installEventFilter(this);
    controle("DESCRICAO")->installEventFilter(this);
    connect(codigo, &QLineEdit::textChanged, this, &TFrmTipoVenda::mostraEspecificacao);
    // Sent only for a user's choice, so the setCurrentIndex in mostraEspecificacao does not come
    // back here. Outside an edit the choice is ignored and the code stays as it was.
    connect(DBLookupEspecificacao, &QComboBox::activated, this, [this, codigo](int i) {
        if (i >= 0 && tabela().emEdicao())
            codigo->setText(DBLookupEspecificacao->itemData(i).toString());
    });

    BitBtn1 = adicionaBotao(QStringLiteral("BitBtn1"), QStringLiteral("Especificação"), 0, BtnImprimir);
    BitBtn1->setToolTip(QStringLiteral("Acessa o Cadastro de Especificação de Conta"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmTipoVenda::BitBtn1Click);
    // The panel's buttons bring the instalment fields back.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b != BtnVoltar)
            connect(b, &QPushButton::clicked, this, [this] { mostraParcelas(true); });

    grade({{"NUMERO", "NUMERO"},
           {"DESCRICAO", "DESCRICAO"},
           {"ENVIA_CAIXA", "ENVIA AO CAIXA"},
           {"FATOR", "FATOR INDEX"},
           {"COD_FINALIZADORA", "COD_FINALIZADORA"},
           {"COD_ESPECIFICACAO", "COD_ESPECIFICACAO"},
           {"PLANO_PARCELA", "PLANO_PARCELA"},
           {"DIA_VENCIMENTO1", "DIA_VENCIMENTO1"},
           {"PLANO_DUPLICATA", "PLANO_DUPLICATA"}});
    montaConsulta();
    // Code, heading list, then the instalment fields. During an edit eventFilter overrides the
    // second step and sends Tab from the list to the save button.
    setTabOrder(codigo, DBLookupEspecificacao);
    setTabOrder(DBLookupEspecificacao, controle("PLANO_PARCELA"));
    connect(&tabela(), &TabelaDados::linhaMudou, this, &TFrmTipoVenda::mostraEspecificacao);
    connect(&tabela(), &TabelaDados::estadoMudou, this, &TFrmTipoVenda::mostraEspecificacao);
    resize(900, 560);
}

QWidget *TFrmTipoVenda::controle(const char *coluna) const
{
    // Null while the form is still being declared (events reach the filter then).
    const CampoCadastro *c = procuraCampo(QString::fromLatin1(coluna));
    return c ? c->controle() : nullptr;
}

void TFrmTipoVenda::showEvent(QShowEvent *event)
{
    // Read at every showing, so headings changed elsewhere while this form was closed appear in
    // the list.
    carregaEspecificacoes();
    mostraParcelas(true);
    TFrmCadastroConsulta::showEvent(event);
}

bool TFrmTipoVenda::parcelasVisiveis() const
{
    // Uses isHidden, which reports only an explicit hide. isVisible would also be false while the
    // form or the field's page is not on screen. One field can answer for the three because they
    // are switched together.
    return !controle("PLANO_PARCELA")->isHidden();
}

void TFrmTipoVenda::mostraParcelas(bool visiveis)
{
    for (const char *c : Parcelas) {
        const CampoCadastro *f = campoDe(QString::fromLatin1(c));
        f->controle()->setVisible(visiveis);
        if (f->rotulo())
            f->rotulo()->setVisible(visiveis);
    }
}

// Leaving the tender or an instalment field: the tender is required, must
// be one the till knows, and a cash tender needs no instalments.
bool TFrmTipoVenda::verificaFinalizadora(QWidget *deixado)
{
    // `deixado` is the control the cursor is leaving. The tender is always the field judged, even
    // when an instalment field triggered the check.
    QWidget *finalizadora = controle("COD_FINALIZADORA");
    const QString t = textoCampo("COD_FINALIZADORA").trimmed();
    QString mensagem;
    if (t.isEmpty())
        mensagem = FinalizadoraVazia;
    else if (!FinalizadoraValida(t))
        mensagem = FinalizadoraInvalida;
    if (!mensagem.isEmpty()) {
        Dialogs::show(mensagem, QString(), this);
        // Leaving the tender itself is refused with false. When an instalment field was left, that
        // field is not at fault, so the check passes and the cursor is sent to the tender instead.
        if (deixado == finalizadora)
            return false;
        focaControle(finalizadora);
        return true;
    }
    // With tender "1" the instalment fields disappear, possibly including the one just left, so
    // the cursor is placed on the heading code, which stays visible. With "4" nothing is hidden
    // and the cursor goes where the user was heading.
    if (t.toInt() == 1) {
        mostraParcelas(false);
        focaControle(controle("COD_ESPECIFICACAO"));
    }
    return true;
}

// Refills the heading list and then selects the item for the current code again. The selection is
// refreshed even if the read failed, since the result of executa is not used.
void TFrmTipoVenda::carregaEspecificacoes()
{
    // The heading's account type goes with each item.
    ListaConsulta::liga(DBLookupEspecificacao, Listas::especificacoes(),
                        {.atual = ListaConsulta::Atual::Livre,
                         .chave = ListaConsulta::Chave::Texto,
                         .papeis = {{2, Qt::UserRole + 1}}});
    Tela::executa(this, [&] {
        ListaConsulta::atualiza({DBLookupEspecificacao});
    });
    mostraEspecificacao();
}

void TFrmTipoVenda::mostraEspecificacao()
{
    // An unknown code gives -1, which clears the list's selection and empties the type box
    // together, so neither keeps data from the previous plan.
    const int i = DBLookupEspecificacao->findData(textoCampo("COD_ESPECIFICACAO").trimmed());
    DBLookupEspecificacao->setCurrentIndex(i);
    DBLookupComboBox1->setText(i >= 0 ? DBLookupEspecificacao->itemData(i, Qt::UserRole + 1).toString() : QString());
}

void TFrmTipoVenda::pesquisaEspecificacao()
{
    // The search writes into the record, so it needs an open edit, and it also asks for the same
    // permission as the Localizar button.
    if (!tabela().emEdicao() || !permitido(tagOf(BtnLocalizar)))
        return;
    const QVariant codigo = EscolhePorCodigoNome(QStringLiteral("ESPECIFICACAO_CONTA"), QStringLiteral("ESC_CODIGO"),
                                                 QStringLiteral("ESC_DESCRICAO"));
    // A null answer leaves the code untouched. Otherwise setText fires textChanged, which updates
    // the list and the type box without a further call.
    if (!codigo.isNull())
        static_cast<QLineEdit *>(controle("COD_ESPECIFICACAO"))->setText(codigo.toString());
}

void TFrmTipoVenda::BitBtn1Click()
{
    RegistroTelas::abre(QStringLiteral("TFrmEspecificacaoConta"), this, true);
    carregaEspecificacoes(); // what the register changed
}

void TFrmTipoVenda::keyPressEvent(QKeyEvent *event)
{
    // F8 is taken over only in the three heading controls and ends here; in other places it goes
    // to the base class with the rest of the keys.
    QWidget *foco = focusWidget();
    if (event->key() == Qt::Key_F8
        && (foco == controle("COD_ESPECIFICACAO") || foco == DBLookupEspecificacao || foco == DBLookupComboBox1)) {
        pesquisaEspecificacao();
        return;
    }
    TFrmCadastroConsulta::keyPressEvent(event);
}

bool TFrmTipoVenda::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    // Entering the description marks the start of a plan, so fields hidden for an earlier cash
    // tender are offered again.
    if (objeto == controle("DESCRICAO") && tipo == QEvent::FocusIn) {
        mostraParcelas(true);
    } else if (objeto == DBLookupEspecificacao && tipo == QEvent::FocusOut && tabela().emEdicao()) {
        const auto reason = static_cast<QFocusEvent *>(evento)->reason();
        // Only a forward Tab during an edit is steered. An empty heading code brings a message and
        // returns the cursor to the code; a filled one moves on to the save button. Shift+Tab and
        // mouse clicks are left alone.
        if (reason == Qt::TabFocusReason) {
            if (textoCampo("COD_ESPECIFICACAO").trimmed().isEmpty()) {
                Dialogs::show(EspecificacaoVazia, QString(), this);
                focaControle(controle("COD_ESPECIFICACAO"));
            } else {
                BtnGravar->setFocus();
            }
        }
    }
    return TFrmCadastroConsulta::eventFilter(objeto, evento);
}

bool TFrmTipoVenda::antesDeGravar()
{
    TipoVenda t;
    t.descricao = tabela().valor(QStringLiteral("DESCRICAO")).toString();
    t.enviaCaixa = tabela().valor(QStringLiteral("ENVIA_CAIXA")).toString();
    t.fator = tabela().valor(QStringLiteral("FATOR"));
    t.finalizadora = tabela().valor(QStringLiteral("COD_FINALIZADORA"));
    t.especificacao = tabela().valor(QStringLiteral("COD_ESPECIFICACAO"));
    t.planoDuplicata = tabela().valor(QStringLiteral("PLANO_DUPLICATA")).toString();
    // Filled inside the lambda, so it may still be empty when executa reports failure; the early
    // return keeps it from being read then.
    std::optional<Resultado<>> r;
    if (!Tela::executa(this, [&] {
        r = VerificaTipoVenda(t);
    }))
        return false;
    if (r->ok())
        return true;
    // A copy: its campo is cleared before the message, while r keeps the original name for the
    // comparison further down. The target control has to be found before the clearing.
    Recusa recusa = r->recusa();
    QWidget *alvo = findChild<QWidget *>(recusa.campo);
    recusa.campo.clear(); // the form brings the field's page to the front itself
    Tela::mostra(recusa, this);
    // Has to happen before the cursor is moved, because a hidden control cannot take the focus.
    if (r->recusa().campo == QLatin1String(ControlesTipoVenda::PlanoDuplicata))
        mostraParcelas(true); // the field may be hidden for a cash plan
    if (alvo)
        focaControle(alvo);
    return false;
}

void TFrmTipoVenda::depoisDeGravar()
{
    // The saved plan may have been a cash one, and the next record should start with its
    // instalment fields on view.
    mostraParcelas(true);
}

bool TFrmTipoVenda::podeExcluir()
{
    const int codigo = tabela().valor(definicao().chave).toInt();
    // Titles are looked up only when no document uses the plan, as the first hit already settles
    // the answer.
    return livreParaExcluir([codigo] { return TipoVendaEmDocumento(codigo) || TipoVendaEmTitulo(codigo); },
                            QStringLiteral("Plano usado em vendas, entradas de mercadorias ou títulos do "
                                           "financeiro, não pode ser excluído ! "));
}

Relatorio::Definicao TFrmTipoVenda::listagem() const
{
    using Relatorio::Coluna;
    // Prints the whole table in code order through its own query, whatever the consultation page
    // shows. The factor keeps three decimals, as in its field, so 1.5 prints as 1.500. The grid's
    // DIA_VENCIMENTO1 and PLANO_DUPLICATA are not among the printed columns.
    return Relatorio::listagemDeCadastro(
        definicao().tituloListagem,
        {Coluna(QStringLiteral("Código"), QStringLiteral("NUMERO"), 15),
         Coluna(QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 48),
         Coluna(QStringLiteral("Envia Caixa"), QStringLiteral("ENVIA_CAIXA"), 21),
         Coluna(QStringLiteral("Fator"), QStringLiteral("FATOR"), 18, Qt::AlignRight, QStringLiteral("0.000")),
         Coluna(QStringLiteral("Finalizadora"), QStringLiteral("COD_FINALIZADORA"), 20, Qt::AlignRight),
         Coluna(QStringLiteral("Codigo Especificação"), QStringLiteral("COD_ESPECIFICACAO"), 36, Qt::AlignRight),
         Coluna(QStringLiteral("Parcela"), QStringLiteral("PLANO_PARCELA"), 20, Qt::AlignRight)},
        Relatorio::Dados::consulta(DM->IBDatabase1(), QStringLiteral("SELECT * FROM TIPOVENDA ORDER BY NUMERO")));
}

void TFrmTipoVenda::imprime()
{
    RelatorioPreview::mostra(listagem(), Relatorio::OpcoesPreview::percentual(80), this);
}
