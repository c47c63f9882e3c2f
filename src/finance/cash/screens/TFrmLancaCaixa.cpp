/*
 * Runs the dialog that edits or displays one cash row. An opener must first call one of the
 * prepare methods, or mostraRecibo, which loads a row and then prepares it. That sets the mode,
 * keeps the row in m_original, loads the account headings and fills the fields. Saving copies
 * m_original, overwrites the copy with what the fields hold, and passes it to grava, which picks
 * the write by mode. The receipt is drawn from m_original alone. The typed heading code and the
 * heading combo are kept in step, and the combo is the side that gets saved.
 */
#include "finance/cash/screens/TFrmLancaCaixa.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sql.h"
#include "reports/RelatorioPreview.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/search/ListaConsulta.h"
#include "ui/search/ListaPesquisa.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QDebug>
#include <algorithm>
#include <optional>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using Caixa::Lancamento;
using Caixa::Operacao;

namespace {

// A null or invalid value becomes empty text, so a number the row doesn't have shows as a blank
// field and not as 0.
QString textoInteiro(const QVariant &v) { return v.isNull() || !v.isValid() ? QString() : QString::number(v.toLongLong()); }

// Blank text is a valid answer: it gives a null value with ok true, so the column is cleared. Text
// such as "12a", or a number too large for int, sets ok to false.
QVariant inteiroDoTexto(const QString &t, bool *ok)
{
    const QString s = t.trimmed();
    *ok = true;
    if (s.isEmpty())
        return {};
    const int v = s.toInt(ok);
    return *ok ? QVariant(v) : QVariant();
}

} // namespace

// Builds the widgets and connections only. The heading combo has no items yet, because which
// headings it offers depends on the mode chosen afterwards.
TFrmLancaCaixa::TFrmLancaCaixa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLancaCaixa"));
    setWindowTitle(QStringLiteral("VENDRAL - Lançamento no Caixa: Entrada e Saida."));

    DBEditData = Form::edit(QStringLiteral("DBEditData"), this);
    DBEditData->setInputMask(Form::Mascara::Data);
    DBEditDocumento = Form::edit(QStringLiteral("DBEditDocumento"), this);
    DBEditDescricao = Form::edit(QStringLiteral("DBEditDescricao"), this);
    DBEditDescricao->setMaxLength(100); // what the cash book keeps of a description
    Form::limitaPelaColuna(DBEditDescricao, QStringLiteral("CAIXA"), QStringLiteral("DESCRICAO"));
    Form::maiusculas(DBEditDescricao);
    DBEditVendedor = Form::edit(QStringLiteral("DBEditVendedor"), this);
    DBEditCredito = Form::edit(QStringLiteral("DBEditCredito"), this);
    DBEditDebito = Form::edit(QStringLiteral("DBEditDebito"), this);
    DBEditComissao = Form::edit(QStringLiteral("DBEditComissao"), this);
    DBEditDesconto = Form::edit(QStringLiteral("DBEditDesconto"), this);
    for (QLineEdit *e : {DBEditCredito, DBEditDebito, DBEditComissao, DBEditDesconto})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CampoNumerico::instala(DBEditCredito, Numero::valor(QStringLiteral("Crédito")));
    CampoNumerico::instala(DBEditDebito, Numero::valor(QStringLiteral("Débito")));
    CampoNumerico::instala(DBEditComissao, Numero::valor(QStringLiteral("Comissão")));
    CampoNumerico::instala(DBEditDesconto, Numero::valor(QStringLiteral("Desconto")));
    DBEdit2 = Form::edit(QStringLiteral("DBEdit2"), this);
    Form::maiusculas(DBEdit2);
    DBEdit2->setToolTip(QStringLiteral("Código Especificação de Conta (F8) Consulta"));
    DBLookupEspecificacao = new QComboBox(this);
    DBLookupEspecificacao->setObjectName(QStringLiteral("DBLookupEspecificacao"));
    DBLookupEspecificacao->setToolTip(QStringLiteral(
        "Informe a especificação de conta para fechamento do financeiro e caixa, formando a DRE - (F8) Consulta"));
    DBLookupEspecificacao->setMinimumContentsLength(30);

    QFont destaque = font();
    destaque.setBold(true);
    destaque.setPointSizeF(destaque.pointSizeF() * 1.4);
    Label8 = Form::rotulo(QStringLiteral("Sagria"), this, QStringLiteral("Label8"));
    Label10 = Form::rotulo(QStringLiteral("Suprimento"), this, QStringLiteral("Label10"));
    for (QLabel *l : {Label8, Label10}) {
        l->setFont(destaque);
        l->setStyleSheet(QStringLiteral("color: #a00000"));
    }
    Label11 = Form::rotulo(QStringLiteral("CÓDIGO ESPECIFICAÇÃO DE CONTA  -  (F8) CONSULTA"), this,
                           QStringLiteral("Label11"));

    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("Incluir"), 0, this);
    BtnRecibo = Form::botao(QStringLiteral("BtnRecibo"), QStringLiteral("&Imprimir Recibo"), 0, this);
    BtnCancelar = Form::botao(QStringLiteral("BtnCancelar"), QStringLiteral("&Sair"), 0, this);
    // Only preparaRecibo shows this button. Its visibility also tells eventFilter that the form is
    // in receipt mode.
    BtnRecibo->hide();
    // Buttons in a QDialog are auto-default and would take Enter themselves while focused. With
    // that off, the key reaches keyPressEvent, which decides between clicking and moving on.
    for (QPushButton *b : {BitBtn1, BtnRecibo, BtnCancelar})
        b->setAutoDefault(false);

    auto *rotulos = new QHBoxLayout;
    rotulos->addWidget(Label8);
    rotulos->addStretch(1);
    rotulos->addWidget(Label10);

    auto *area = new QWidget(this);
    Form::Campos campos(area, 2);
    campos.add(QStringLiteral("Data"), DBEditData);
    campos.add(QStringLiteral("Documento"), DBEditDocumento);
    campos.add(QStringLiteral("Descrição"), DBEditDescricao, 2);
    campos.add(QStringLiteral("Funcionário"), DBEditVendedor);
    campos.novaLinha();
    campos.add(QStringLiteral("Crédito"), DBEditCredito);
    campos.add(QStringLiteral("Débito"), DBEditDebito);
    campos.add(QStringLiteral("Comissão"), DBEditComissao);
    campos.add(QStringLiteral("Desconto"), DBEditDesconto);

    auto *esp = new QGridLayout;
    esp->addWidget(Label11, 0, 0, 1, 2);
    esp->addWidget(DBEdit2, 1, 0);
    esp->addWidget(DBLookupEspecificacao, 1, 1);
    esp->setColumnStretch(1, 1);
    DBEdit2->setMaximumWidth(90);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BtnRecibo);
    botoes->addWidget(BtnCancelar);

    auto *box = new QVBoxLayout(this);
    box->addLayout(rotulos);
    box->addWidget(area);
    box->addLayout(esp);
    box->addStretch(1);
    box->addLayout(botoes);
    resize(640, 330);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLancaCaixa::BitBtn1Click);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmLancaCaixa::BtnCancelarClick);
    connect(BtnRecibo, &QPushButton::clicked, this, &TFrmLancaCaixa::BtnReciboClick);
    // Both signals fire for user actions only: textEdited ignores setText, and activated ignores
    // setCurrentIndex. This stops the two controls from triggering each other, but code that sets
    // DBEdit2 must call codigoDigitado itself to bring the combo along.
    connect(DBEdit2, &QLineEdit::textEdited, this, [this] { codigoDigitado(); });
    connect(DBLookupEspecificacao, qOverload<int>(&QComboBox::activated), this,
            &TFrmLancaCaixa::especificacaoEscolhida);
    DBEditComissao->installEventFilter(this);
}

// ---------------------------------------------------------------- openers

void TFrmLancaCaixa::habilita(std::initializer_list<QWidget *> editaveis)
{
    // Walks over all the entry widgets and disables those not named by the caller, so each mode
    // states its full set and nothing carries over from an earlier call. A new entry widget has to
    // be added here too. The casts give the braced list a single element type, which the loop
    // needs to deduce it.
    for (QWidget *w : {static_cast<QWidget *>(DBEditData), static_cast<QWidget *>(DBEditDocumento),
                       static_cast<QWidget *>(DBEditDescricao), static_cast<QWidget *>(DBEditVendedor),
                       static_cast<QWidget *>(DBEditCredito), static_cast<QWidget *>(DBEditDebito),
                       static_cast<QWidget *>(DBEditComissao), static_cast<QWidget *>(DBEditDesconto),
                       static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(DBLookupEspecificacao)})
        w->setEnabled(std::find(editaveis.begin(), editaveis.end(), w) != editaveis.end());
}

// Fields outside the mode's list stay disabled but are still checked on saving. The preset row
// must therefore bring a valid date and, for opening and closing, a description, because the user
// can't type them here.
void TFrmLancaCaixa::preparaOperacao(Operacao operacao, const Lancamento &l)
{
    m_modo = Modo::Operacao;
    m_operacao = operacao;
    // Kept whole because the row has values with no field on the form, such as its key, instalment
    // and client. Saving and the receipt take them from here.
    m_original = l;
    Label8->clear();
    Label10->clear();
    BtnRecibo->hide();
    // Opening and supply bring money in, so they take a credit and headings of type 2. Closing and
    // withdrawal take a debit and headings of type 1.
    const bool credito = operacao == Operacao::Abertura || operacao == Operacao::Suprimento;
    carregaEspecificacoes(credito ? 2 : 1);
    switch (operacao) {
    case Operacao::Abertura:
        Label10->setText(QStringLiteral("Abertura"));
        habilita({DBEditCredito, DBEdit2, DBLookupEspecificacao});
        break;
    case Operacao::Fechamento:
        Label10->setText(QStringLiteral("Fechamento"));
        habilita({DBEditDebito, DBEdit2, DBLookupEspecificacao});
        break;
    case Operacao::Sangria:
        Label8->setText(QStringLiteral("Sangria"));
        habilita({DBEditDocumento, DBEditDescricao, DBEditDebito, DBEdit2, DBLookupEspecificacao});
        break;
    case Operacao::Suprimento:
        Label10->setText(QStringLiteral("Suprimento"));
        habilita({DBEditDocumento, DBEditDescricao, DBEditCredito, DBEditVendedor, DBEdit2, DBLookupEspecificacao});
        break;
    }
    // Withdrawal and supply enable the document number, so it can be focused and copied, but it
    // can't be typed over.
    DBEditDocumento->setReadOnly(true);
    // Must come after carregaEspecificacoes: the row's heading code is looked up in the loaded
    // combo, and with an empty list no heading would be selected.
    mostra(l);
    // The cursor starts on the amount for opening and closing, where the description is disabled,
    // and on the description for the other two. It runs after habilita because a disabled widget
    // can't take the focus.
    QWidget *primeiro = credito ? static_cast<QWidget *>(DBEditCredito) : DBEditDebito;
    if (operacao == Operacao::Sangria || operacao == Operacao::Suprimento)
        primeiro = DBEditDescricao;
    primeiro->setFocus();
}

void TFrmLancaCaixa::preparaAlteracao(const Lancamento &l)
{
    m_modo = Modo::Alteracao;
    m_original = l;
    Label8->clear();
    Label10->clear();
    BtnRecibo->hide();
    // Loads the headings of both types, since the row may be a credit or a debit. With a filtered
    // list the row's own heading could be absent, and verificaCampos would then refuse to save it.
    carregaEspecificacoes(0);
    habilita({DBEditData, DBEditDocumento, DBEditDescricao, DBEditVendedor, DBEditCredito, DBEditDebito,
              DBEditComissao, DBEditDesconto, DBEdit2, DBLookupEspecificacao});
    mostra(l);
    DBEditDescricao->setFocus();
}

void TFrmLancaCaixa::preparaRecibo(const Lancamento &l)
{
    m_modo = Modo::Recibo;
    m_original = l;
    Label8->clear();
    Label10->clear();
    carregaEspecificacoes(0);
    habilita({DBEditData, DBEditDocumento, DBEditDescricao, DBEditVendedor, DBEditCredito, DBEditDebito,
              DBEditComissao, DBEditDesconto, DBEdit2});
    // The fields stay enabled but read-only, so their text can still be selected and copied.
    // QComboBox has no such state for its choice, so the heading combo is disabled instead.
    for (QLineEdit *e : {DBEditData, DBEditDocumento, DBEditDescricao, DBEditVendedor, DBEditCredito, DBEditDebito,
                         DBEditComissao, DBEditDesconto, DBEdit2})
        e->setReadOnly(true);
    DBLookupEspecificacao->setEnabled(false);
    BtnRecibo->show();
    BitBtn1->setEnabled(false);
    mostra(l);
    BtnRecibo->setFocus();
}

// A row that isn't found and a database error both end with a negative codigo, so a single test
// below handles the two cases after each has shown its own message.
bool TFrmLancaCaixa::mostraRecibo(int codigo)
{
    Lancamento l;
    try {
        l = Caixa::leLancamento(DM->IBDatabase1(), codigo);
        if (l.codigo < 0)
            Dialogs::show(QStringLiteral("Lançamento não encontrado: outra estação pode tê-lo excluído."), QString(),
                          this);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        l.codigo = -1;
    }
    // The reject is queued because the opener has not shown the dialog yet. Called directly it
    // would be lost, as a later exec would open the form anyway.
    if (l.codigo < 0) {
        // Nothing to show: the form closes as soon as it is shown.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    preparaRecibo(l);
    return true;
}

void TFrmLancaCaixa::mostra(const Lancamento &l)
{
    DBEditData->setText(l.data.isValid() ? l.data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    DBEditDocumento->setText(textoInteiro(l.documento));
    DBEditDescricao->setText(l.descricao);
    DBEditVendedor->setText(textoInteiro(l.funcionario));
    DBEditCredito->setText(l.credito.texto());
    DBEditDebito->setText(l.debito.texto());
    DBEditComissao->setText(l.comissao.texto());
    DBEditDesconto->setText(l.desconto.texto());
    DBEdit2->setText(textoInteiro(l.especificacao));
    // Selects the heading by hand, since the setText above doesn't emit textEdited.
    codigoDigitado();
}

// ---------------------------------------------------------------- account headings

void TFrmLancaCaixa::carregaEspecificacoes(int tipo)
{
    // Remembered so that the F8 search applies the same filter as the combo. Otherwise the search
    // could return a code the combo doesn't contain.
    m_tipoEspecificacao = tipo;
    ListaConsulta::liga(DBLookupEspecificacao, Listas::especificacoes(tipo), {.atual = ListaConsulta::Atual::Nenhum});
    ListaConsulta::atualiza({DBLookupEspecificacao}, this);
}

// Runs at each keystroke, so typing 12 looks up 1 and then 12. Text that is no number, or a code
// not in the list, clears the selection but leaves the text as typed.
void TFrmLancaCaixa::codigoDigitado()
{
    bool ok = false;
    const int codigo = DBEdit2->text().trimmed().toInt(&ok);
    DBLookupEspecificacao->setCurrentIndex(ok ? DBLookupEspecificacao->findData(codigo) : -1);
}

void TFrmLancaCaixa::especificacaoEscolhida(int indice)
{
    if (indice >= 0)
        DBEdit2->setText(DBLookupEspecificacao->itemData(indice).toString());
}

void TFrmLancaCaixa::pesquisaEspecificacao()
{
    // Keeps F8 from changing the heading of a row shown for its receipt, where DBEdit2 is enabled
    // but read-only.
    if (!DBEdit2->isEnabled() || DBEdit2->isReadOnly())
        return;
    TFrmPesquisa *dlg = FrmPesquisa();
    dlg->setChaves({QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Nome"));
    const int tipo = m_tipoEspecificacao;
    // Only the headings this entry takes (credits or debits) are offered.
    dlg->setConsulta([tipo](TFrmPesquisa &p) {
        // Heading 0 is left out. The conditions below are optional, so each one must add its value
        // to v in the same order as its placeholder joins the SQL text.
        QString sql = QStringLiteral("SELECT ESC_CODIGO, ESC_DESCRICAO FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO <> 0");
        QVariantList v;
        if (tipo) {
            sql += QStringLiteral(" AND ESC_COD_TIPO_CONTA = ?");
            v << tipo;
        }
        if (p.chave() == QLatin1String("Código")) {
            bool ok = false;
            const int codigo = p.texto().trimmed().toInt(&ok);
            sql += QStringLiteral(" AND ESC_CODIGO = ?");
            // Blank or non-numeric text is searched as -1. Dropping the condition instead would
            // list every heading of the type.
            v << (ok ? codigo : -1);
        } else {
            sql += QStringLiteral(" AND UPPER(ESC_DESCRICAO)") + Pesquisa::LikeLiteral;
            v << Pesquisa::Contem(p.texto());
        }
        sql += QStringLiteral(" ORDER BY ESC_DESCRICAO");
        p.abreConsulta(sql, v,
                       {{QStringLiteral("ESC_CODIGO"), QStringLiteral("Código")},
                        {QStringLiteral("ESC_DESCRICAO"), QStringLiteral("Especificação")}});
    });
    // Nothing chosen: the row keeps what it had.
    if (dlg->exec() != QDialog::Accepted || dlg->resultadoVazio())
        return;
    const QVariant codigo = dlg->registroEscolhido().value(QStringLiteral("ESC_CODIGO"));
    if (codigo.isNull())
        return;
    DBEdit2->setText(codigo.toString());
    codigoDigitado();
}

// ---------------------------------------------------------------- checks and saving

bool TFrmLancaCaixa::verificaCampos()
{
    if (!verificaDescricaoEData())
        return false;
    // Tests the combo and not the typed code, so a code with no match in the loaded list, for
    // example 999, counts as not informed.
    if (DBLookupEspecificacao->currentIndex() < 0) {
        Dialogs::show(QStringLiteral("Especificação de Conta não Informada - Campo Obrigatório"), QString(), this);
        DBEdit2->setFocus();
        return false;
    }
    return true;
}

bool TFrmLancaCaixa::verificaDescricaoEData()
{
    if (DBEditDescricao->text().trimmed().isEmpty()) {
        Dialogs::show(QStringLiteral("Informe a descrição"), QStringLiteral("Aviso"), this);
        DBEditDescricao->setFocus();
        return false;
    }
    const QString data = DBEditData->text();
    // An untouched masked date still returns its slashes, so they are removed before testing for
    // blank. This gives an empty date its own message, apart from an invalid one.
    if (QString(data).remove(QLatin1Char('/')).trimmed().isEmpty()) {
        Dialogs::show(QStringLiteral("Informe a Data"), QStringLiteral("Aviso"), this);
        DBEditData->setFocus();
        return false;
    }
    // Refuses half-typed dates as well as impossible ones, such as 31/02/2023.
    if (!QDate::fromString(data, QStringLiteral("dd/MM/yyyy")).isValid()) {
        Dialogs::show(data + QStringLiteral(" NÃO é data válida."), QStringLiteral("Aviso"), this);
        DBEditData->setFocus();
        return false;
    }
    return true;
}

// Fills l field by field and stops at the first one it can't read, with the message shown and the
// focus there. After false, l is only partly updated and must not be saved.
bool TFrmLancaCaixa::leValores(Lancamento &l)
{
    l.data = QDate::fromString(DBEditData->text(), QStringLiteral("dd/MM/yyyy"));
    l.descricao = DBEditDescricao->text().trimmed();
    struct Valor {
        QLineEdit *edit;
        const char *nome;
        Dinheiro *destino;
    };
    for (const Valor &v : {Valor{DBEditCredito, "Crédito", &l.credito}, Valor{DBEditDebito, "Débito", &l.debito},
                           Valor{DBEditComissao, "Comissão", &l.comissao},
                           Valor{DBEditDesconto, "Desconto", &l.desconto}}) {
        // An empty field is no amount.
        const auto valor = v.edit->text().trimmed().isEmpty() ? std::optional<Dinheiro>(Dinheiro())
                                                               : Dinheiro::doTexto(v.edit->text());
        if (valor)
            *v.destino = *valor;
        else {
            Dialogs::show(QStringLiteral("Valor inválido em %1: %2").arg(QString::fromUtf8(v.nome), v.edit->text()),
                          QStringLiteral("Aviso"), this);
            v.edit->setFocus();
            return false;
        }
    }
    bool ok = true;
    struct Inteiro {
        QLineEdit *edit;
        const char *nome;
        QVariant *destino;
    };
    for (const Inteiro &v : {Inteiro{DBEditDocumento, "Documento", &l.documento},
                             Inteiro{DBEditVendedor, "Funcionário", &l.funcionario}}) {
        *v.destino = inteiroDoTexto(v.edit->text(), &ok);
        // A blank number passes and has already been stored as null. Only text that can't be read
        // as an int stops here.
        if (!ok) {
            Dialogs::show(QStringLiteral("Número inválido em %1: %2").arg(QString::fromUtf8(v.nome), v.edit->text()),
                          QStringLiteral("Aviso"), this);
            v.edit->setFocus();
            return false;
        }
    }
    // The credit field holds the amount before the discount. Credit 100 with discount 100 passes
    // and leaves 0, while discount 120 is refused. A debit-only row compares 0 with 0 and passes.
    if (l.desconto > l.credito) {
        Dialogs::show(QStringLiteral("O desconto não pode ser maior que o crédito."), QStringLiteral("Aviso"), this);
        DBEditDesconto->setFocus();
        return false;
    }
    // Null is only reached through lancamento(), which may be called with no heading selected.
    // BitBtn1Click has already refused that case.
    const int i = DBLookupEspecificacao->currentIndex();
    l.especificacao = i >= 0 ? DBLookupEspecificacao->itemData(i) : QVariant();
    return true;
}

// Reading can show a message and move the focus, which is why constness is cast away. If a field
// can't be read, the ones after it keep the values of m_original.
Lancamento TFrmLancaCaixa::lancamento() const
{
    Lancamento l = m_original;
    const_cast<TFrmLancaCaixa *>(this)->leValores(l);
    return l;
}

void TFrmLancaCaixa::BitBtn1Click()
{
    // The button is disabled in receipt mode, but this is a public slot and can be called without
    // it.
    if (m_modo == Modo::Recibo)
        return;
    if (!verificaCampos())
        return;
    Lancamento l = m_original;
    if (!leValores(l))
        return;
    const std::optional<int> codigo = grava(l);
    // Nothing is closed or cleared on failure, so the user keeps what was typed and can try again.
    if (!codigo)
        return;
    // Set before accept so that an opener returning from exec can read the key through
    // codigoGravado.
    m_gravado = *codigo;
    Label8->clear();
    Label10->clear();
    accept();
}

std::optional<int> TFrmLancaCaixa::grava(const Lancamento &l)
{
    // Starts empty because the result only exists once the transaction has run. It is read only
    // after Tela::executa has returned true.
    std::optional<Resultado<int>> gravacao;
    if (!Tela::executa(this, [&] {
            gravacao = emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) -> Resultado<int> {
                if (m_modo == Modo::Operacao)
                    return Caixa::registraOperacao(tx, m_operacao, l);
                // An alteration yields no key of its own, so a refusal is passed on as the int
                // result's refusal and success returns the key the row already had.
                if (Resultado<> r = Caixa::alteraLancamento(tx, l); !r)
                    return r.recusa();
                return l.codigo;
            });
        }))
        return std::nullopt;
    // A refusal comes back inside the result and not as an execution failure, so it needs this
    // second test before valor() is read.
    if (!Tela::confere(*gravacao, this))
        return std::nullopt;
    return gravacao->valor();
}

void TFrmLancaCaixa::BtnCancelarClick()
{
    Label8->clear();
    Label10->clear();
    reject();
}

Relatorio::Definicao TFrmLancaCaixa::recibo() const
{
    using namespace Relatorio;
    const Lancamento &l = m_original;
    Definicao d;
    d.titulo = QStringLiteral("Recibo");
    d.papel = QPageSize(QPageSize::A4);
    d.timbre = false;
    // The whole receipt is laid out in the detail band, and its data is a single row.
    d.dados = Dados::linhas({QStringLiteral("CODCAIXA")}, {{l.codigo}});
    const QFont titulo = fonte(14, true);
    const QFont negrito = fonte(9, true);
    const QFont normal = fonte(9);
    const double w = d.larguraUtil();
    // One text line plus a gap of 1. Each caption and value pair drawn by par takes two of these,
    // which is why y advances by 2 * h plus a margin.
    const double h = alturaLinha(normal) + 1;
    auto &e = d.detalhe.elementos;
    auto par = [&](double x, double y, double largura, const QString &rotulo, const QString &valor) {
        e.push_back(Elemento::rotulo(QRectF(x, y, largura, h), rotulo).comFonte(negrito));
        e.push_back(Elemento::rotulo(QRectF(x, y + h, largura, h), valor).comFonte(normal));
    };
    auto inteiro = [](const QVariant &v) { return v.isNull() || !v.isValid() ? QString() : QString::number(v.toLongLong()); };

    e.push_back(Elemento::rotulo(QRectF(0, 0, w, 9), QStringLiteral("******* RECIBO *******"), Qt::AlignHCenter)
                    .comFonte(titulo));
    e.push_back(Elemento::rotulo(QRectF(0, 10, w, h), DM->parametro(QStringLiteral("NOME")).toString(),
                                 Qt::AlignHCenter)
                    .comFonte(negrito));
    // From here y is the top of the next block. With h = 5 the box runs from 17 to 41 and holds
    // the description pair, the remarks caption and an empty line, and the next block starts at
    // 43.
    double y = 12 + h;
    e.push_back(Elemento::caixa(QRectF(0, y, w, 4 * h + 4)));
    par(2, y + 1, w - 4, QStringLiteral("DESCRIÇÃO"), l.descricao);
    e.push_back(Elemento::rotulo(QRectF(2, y + 1 + 2 * h, w - 4, h), QStringLiteral("OBSERVAÇÕES")).comFonte(negrito));
    y += 4 * h + 6;
    // Left edges of the columns as shares of the width: for w = 200 they are 60, 110 and 156.
    // Inner columns end 2 short of the next one as a gutter.
    const double x1 = 0.3 * w, x2 = 0.55 * w, x3 = 0.78 * w;
    par(0, y, x1 - 2, QStringLiteral("DATA DE PROCESSAMENTO"), Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    par(x1, y, x2 - x1 - 2, QStringLiteral("PARCELA"), inteiro(l.parcela));
    par(x2, y, x3 - x2 - 2, QStringLiteral("DOCUMENTO"), inteiro(l.documento));
    par(x3, y, w - x3, QStringLiteral("VENCIMENTO"), l.data.toString(QStringLiteral("dd/MM/yyyy")));
    y += 2 * h + 2;
    e.push_back(Elemento::traco(y, 0, w));
    y += 1;
    const Dinheiro valor = l.credito - l.desconto; // the credit stored
    // The document number's caption takes the room the discount leaves.
    const double xd = 0.22 * w;
    // Zero amounts print as blank. Credit 100 with discount 10 prints 10 here and 90 as the
    // document value.
    par(0, y, xd - 2, QStringLiteral("Desconto"), !l.desconto.zero() ? l.desconto.texto() : QString());
    par(xd, y, x2 - xd - 2, QStringLiteral("NUMERO DO DOCUMENTO"), inteiro(l.documento));
    par(x2, y, w - x2, QStringLiteral("(=) VALOR DO DOCUMENTO"), !valor.zero() ? valor.texto() : QString());
    y += 2 * h + 2;
    // The client block: only the row's own client.
    if (!l.cliente.isNull() && l.cliente.isValid()) {
        // These stay empty when the client isn't found or the query fails, and the block is then
        // printed with its captions and no values.
        QString nome, cpf, rg;
        try {
            QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                        QStringLiteral("SELECT NOME_CLI, CPF, IDENTIDADE FROM CLIENTE WHERE COD_CLI = ?"),
                                        {l.cliente});
            if (q.next()) {
                nome = q.value(0).toString();
                cpf = q.value(1).toString();
                rg = q.value(2).toString();
            }
        } catch (const DbError &e) {
            // The receipt is being laid out: it goes without the client's name
            // rather than stopping the printing half-way.
            qWarning().noquote() << QStringLiteral("Cliente do recibo de caixa:") << e.text();
        }
        e.push_back(Elemento::traco(y, 0, w));
        y += 1;
        par(0, y, x2 - 2, QStringLiteral("Cliente"), nome);
        par(x2, y, x3 - x2 - 2, QStringLiteral("CPF:"), cpf);
        par(x3, y, w - x3, QStringLiteral("RG:"), rg);
        y += 2 * h + 2;
    }
    // Set last because the client block is optional and adds 2 * h + 3 to the height.
    d.detalhe.altura = y;
    return d;
}

void TFrmLancaCaixa::BtnReciboClick()
{
    if (!verificaDescricaoEData())
        return;
    // The form closes as accepted once the preview returns, but nothing was written and
    // codigoGravado stays -1. An opener can't take acceptance alone as proof of a saved row.
    RelatorioPreview::mostra(recibo(), Relatorio::OpcoesPreview::percentual(80), this);
    accept();
}

// ---------------------------------------------------------------- keys

void TFrmLancaCaixa::keyPressEvent(QKeyEvent *event)
{
    QWidget *f = focusWidget();
    switch (event->key()) {
    case Qt::Key_F8:
        // F8 searches only from the two heading controls. Elsewhere the key goes on to QDialog.
        if (f == DBEdit2 || f == DBLookupEspecificacao) {
            pesquisaEspecificacao();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Goes through the button so that Esc also clears the labels, which QDialog's own handling
        // of the key would skip.
        BtnCancelar->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Form::clicaOuAvanca(this);
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmLancaCaixa::eventFilter(QObject *objeto, QEvent *evento)
{
    // In receipt mode, leaving the commission field jumps to the print button. In the other modes
    // that button is hidden and the usual tab order applies. The event still goes on, so the field
    // handles its own loss of focus.
    if (objeto == DBEditComissao && evento->type() == QEvent::FocusOut && BtnRecibo->isVisible())
        BtnRecibo->setFocus();
    return QDialog::eventFilter(objeto, evento);
}
