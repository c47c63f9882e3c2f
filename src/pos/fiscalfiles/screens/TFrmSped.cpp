/*
 * Collects a period and the company's and accountant's data, has the SPED Fiscal text generated
 * from them and saves it signed. FormShow proposes the dates and the company's fields at each
 * showing; BitBtn1Click turns the fields into an IdentificacaoSped, puts the generated lines into
 * Memo1 and goes straight on to BitBtn3Click. Memo1 is the hand-over point: saving takes its lines
 * from there, so the save button can repeat the saving without generating again. The name of the
 * last file saved goes into Pdv::ArquivoEAD, which GerarEADClick reads to sign that file.
 */
#include "pos/fiscalfiles/screens/TFrmSped.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "pos/fiscalfiles/logic/SpedFiscalPdv.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "ui/FormHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Made without a parent: the layout that later takes the field hands it to the widget it lays out.
// The object name matches the member's name.
QLineEdit *campo(const char *nome, const QString &inicial = QString())
{
    auto *e = new QLineEdit(inicial);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

// One labelled field for grade, which lays out the groups of the registration page.
struct Rotulado {
    QString rotulo;
    QLineEdit *edit;
    int pares = 1; // how many label/edit places it takes
};

// `pares` label/edit places per line, filled in the order given.
void grade(QGroupBox *grupo, const QList<Rotulado> &campos, int pares)
{
    // Each place is two grid columns, the label at lugar * 2 and the edit beside it. In the first
    // group (four places) "Razão social" takes two: its label is in column 0, its edit spans
    // columns 1 to 3, and "CNPJ" follows at column 4.
    auto *g = new QGridLayout(grupo);
    g->setContentsMargins(8, 6, 8, 6);
    g->setVerticalSpacing(4);
    int linha = 0, lugar = 0;
    for (const Rotulado &c : campos) {
        // A field that does not fit in what is left of the line moves to the next one whole; the
        // places left over stay empty.
        if (lugar + c.pares > pares) {
            ++linha;
            lugar = 0;
        }
        auto *r = new QLabel(c.rotulo, grupo);
        r->setBuddy(c.edit);
        g->addWidget(r, linha, lugar * 2);
        g->addWidget(c.edit, linha, lugar * 2 + 1, 1, c.pares * 2 - 1);
        lugar += c.pares;
    }
    // Only the edit columns (1, 3, 5 and so on) take spare width; the labels keep their natural
    // size.
    for (int c = 0; c < pares; ++c)
        g->setColumnStretch(c * 2 + 1, 1);
}

QDate leData(const QLineEdit *e)
{
    // An incomplete or impossible date, such as 31/02/2024, gives an invalid QDate; BitBtn1Click
    // tests for that before generating.
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QStringList textos(const QList<QLineEdit *> &edits)
{
    // The result has one text per field, empty ones included, because the receiver gets the fields
    // by position alone.
    QStringList r;
    for (const QLineEdit *e : edits)
        r << e->text();
    return r;
}

} // namespace

TFrmSped::TFrmSped(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmSped"));
    setWindowTitle(QStringLiteral("SPED"));
    resize(980, 700);

    auto *topo = new QHBoxLayout;
    DataInicial = campo("DataInicial");
    DataFinal = campo("DataFinal");
    for (QLineEdit *d : {DataInicial, DataFinal}) {
        Form::mascara(d, Form::Mascara::Data);
        Form::amarelo(d);
        d->setFixedWidth(100);
    }
    auto *l4 = Form::rotulo(QStringLiteral("Data &Inicial"), this, QStringLiteral("Label4"));
    auto *l5 = Form::rotulo(QStringLiteral("Data &Final"), this, QStringLiteral("Label5"));
    l4->setBuddy(DataInicial);
    l5->setBuddy(DataFinal);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Confirmar"), 0, this);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Salvar Arquivo SPED"), 0, this);
    GerarEAD = Form::botao(QStringLiteral("GerarEAD"), QStringLiteral("GerarEAD"), 0, this);
    // Hidden and left out of the layout, though its click is connected below like the others.
    GerarEAD->setVisible(false);
    topo->addWidget(l4);
    topo->addWidget(DataInicial);
    topo->addSpacing(12);
    topo->addWidget(l5);
    topo->addWidget(DataFinal);
    topo->addStretch(1);
    topo->addWidget(BitBtn1);
    topo->addWidget(BitBtn3);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    Memo1 = new QPlainTextEdit(TabSheet2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Read-only because BitBtn3Click saves exactly what stands here: typing in it would change the
    // generated file.
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixa(QStringLiteral("Monospace"));
    // The hint makes Qt choose another fixed-width font where no family is called Monospace.
    fixa.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(fixa);
    (new QVBoxLayout(TabSheet2))->addWidget(Memo1);

    auto *TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    GroupBox1 = new QGroupBox(QStringLiteral("Registro 0000 - Identificação"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The fields with a starting value here are not among those FormShow fills, so a value typed
    // over them lasts as long as this dialog object.
    EditVersaoLeiaute = campo("EditVersaoLeiaute", Pdv::versaoLeiauteSped());
    EditCodFinalidade = campo("EditCodFinalidade", QStringLiteral("0"));
    Edit1 = campo("Edit1", QStringLiteral("0"));
    Edit2 = campo("Edit2", QStringLiteral("0"));
    EditRazaoSocial = campo("EditRazaoSocial");
    EditCNPJ = campo("EditCNPJ");
    EditCPF = campo("EditCPF");
    EditUF = campo("EditUF");
    EditInscEstadual = campo("EditInscEstadual");
    EditCodMunicipio = campo("EditCodMunicipio");
    EditInscMunicipal = campo("EditInscMunicipal");
    EditInsSufarma = campo("EditInsSufarma");
    EditPerfilArquivoFiscal = campo("EditPerfilArquivoFiscal", QStringLiteral("B"));
    EditTipoAtividade = campo("EditTipoAtividade", QStringLiteral("1"));
    grade(GroupBox1,
          {{QStringLiteral("Versão do leiaute"), EditVersaoLeiaute},
           {QStringLiteral("Finalidade"), EditCodFinalidade},
           {QStringLiteral("Dt Inicial"), Edit1},
           {QStringLiteral("Dt Final"), Edit2},
           {QStringLiteral("Razão social"), EditRazaoSocial, 2},
           {QStringLiteral("CNPJ"), EditCNPJ},
           {QStringLiteral("CPF"), EditCPF},
           {QStringLiteral("UF"), EditUF},
           {QStringLiteral("Inscr. estadual"), EditInscEstadual},
           {QStringLiteral("Cód. município"), EditCodMunicipio},
           {QStringLiteral("Inscr. municipal"), EditInscMunicipal},
           {QStringLiteral("SUFRAMA"), EditInsSufarma},
           {QStringLiteral("Perfil"), EditPerfilArquivoFiscal},
           {QStringLiteral("Atividade"), EditTipoAtividade}},
          4);

    // Record 0005 is proposed from the company's row as well, except the e-mail, which FormShow
    // clears.
    GroupBox2 = new QGroupBox(QStringLiteral("Registro 0005 - Complemento"), TabSheet1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    EditNomeFantasia = campo("EditNomeFantasia");
    EditCEP = campo("EditCEP");
    EditLogradouro = campo("EditLogradouro");
    EditNumero = campo("EditNumero");
    EditComplemento = campo("EditComplemento");
    EditBairro = campo("EditBairro");
    EditTelefone = campo("EditTelefone");
    EditFax = campo("EditFax");
    EditEmail = campo("EditEmail");
    grade(GroupBox2,
          {{QStringLiteral("Nome fantasia"), EditNomeFantasia},
           {QStringLiteral("CEP"), EditCEP},
           {QStringLiteral("Logradouro"), EditLogradouro},
           {QStringLiteral("Número"), EditNumero},
           {QStringLiteral("Complemento"), EditComplemento},
           {QStringLiteral("Bairro"), EditBairro},
           {QStringLiteral("Telefone"), EditTelefone},
           {QStringLiteral("Fax"), EditFax},
           {QStringLiteral("E-mail"), EditEmail}},
          3);

    // FormShow leaves the accountant's fields alone: they start empty, are typed by the user and
    // survive closing and showing the same dialog again.
    GroupBox3 = new QGroupBox(QStringLiteral("Registro 0100 - Dados do contabilista "), TabSheet1);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    EditContador = campo("EditContador");
    EditCPFContador = campo("EditCPFContador");
    EditCRC = campo("EditCRC");
    EditCNPJContador = campo("EditCNPJContador");
    EditCEPContador = campo("EditCEPContador");
    EditLogradouroContador = campo("EditLogradouroContador");
    EditNumeroContador = campo("EditNumeroContador");
    EditComplementoContador = campo("EditComplementoContador");
    EditBairroContador = campo("EditBairroContador");
    EditTelefoneContador = campo("EditTelefoneContador");
    EditFaxContador = campo("EditFaxContador");
    EditEmailContador = campo("EditEmailContador");
    EditCodMunicipioContador = campo("EditCodMunicipioContador");
    grade(GroupBox3,
          {{QStringLiteral("Nome"), EditContador},
           {QStringLiteral("CPF"), EditCPFContador},
           {QStringLiteral("CRC"), EditCRC},
           {QStringLiteral("CNPJ"), EditCNPJContador},
           {QStringLiteral("CEP"), EditCEPContador},
           {QStringLiteral("Logradouro"), EditLogradouroContador},
           {QStringLiteral("Número"), EditNumeroContador},
           {QStringLiteral("Complemento"), EditComplementoContador},
           {QStringLiteral("Bairro"), EditBairroContador},
           {QStringLiteral("Telefone"), EditTelefoneContador},
           {QStringLiteral("Fax"), EditFaxContador},
           {QStringLiteral("E-mail"), EditEmailContador},
           {QStringLiteral("Cód. município"), EditCodMunicipioContador}},
          3);
    auto *dados = new QVBoxLayout(TabSheet1);
    dados->addWidget(GroupBox1);
    dados->addWidget(GroupBox2);
    dados->addWidget(GroupBox3);
    dados->addStretch(1);

    PageControl1->addTab(TabSheet2, QStringLiteral("&Arquivo"));
    PageControl1->addTab(TabSheet1, QStringLiteral("&Dados Cadastrais"));
    PageControl1->setCurrentIndex(0);

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(topo);
    raiz->addWidget(PageControl1, 1);

    // Keyboard order: the period, the two actions, then the pages.
    setTabOrder(DataInicial, DataFinal);
    // Each call starts at the widget where the one before ended; a gap would break the chain.
    setTabOrder(DataFinal, BitBtn1);
    setTabOrder(BitBtn1, BitBtn3);
    setTabOrder(BitBtn3, PageControl1);
    setTabOrder(PageControl1, Memo1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSped::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(GerarEAD, &QPushButton::clicked, this, &TFrmSped::GerarEADClick);
}

void TFrmSped::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimized window is
    // restored. Running FormShow then would replace the typed period and company data.
    if (!event->spontaneous())
        FormShow();
}

void TFrmSped::FormShow()
{
    // Both ends of the period start at today, taken from the program's Clock as the file name is
    // in BitBtn3Click.
    const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    DataInicial->setText(hoje);
    DataFinal->setText(hoje);
    // The fourteen columns are in the order of `destino` below; adding or moving one means
    // changing both lists.
    QSqlQuery e = Sql::consulta(
        DM->IBDatabase1(),
        QStringLiteral("SELECT RAZAO, CNPJ, CPF_EMITENTE, SIGLA_UF, ISC_ESTADUAL, CODIGO_MUNICIPIO, ISC_MUNICIPAL, "
                       "NOME_FANTASIA, CODIGO_CEP, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, TELEFONE FROM EMPRESA "
                       "WHERE CODEMPRESA = ?"),
        {sessao().EditCoEmpresa.toInt()});
    // Without a row for the session's company the fields keep what they had.
    if (Sql::proxima(e)) {
        const QList<QLineEdit *> destino = {EditRazaoSocial, EditCNPJ,        EditCPF,        EditUF,
                                            EditInscEstadual, EditCodMunicipio, EditInscMunicipal, EditNomeFantasia,
                                            EditCEP,          EditLogradouro,  EditNumero,     EditComplemento,
                                            EditBairro,       EditTelefone};
        for (int i = 0; i < destino.size(); ++i)
            destino[i]->setText(e.value(i).toString().trimmed());
        // No fax or e-mail is read from the company's row: the telephone stands in for the fax and
        // the e-mail is left for the user.
        EditFax->setText(EditTelefone->text());
        EditEmail->clear();
    }
    DataInicial->setFocus();
    DataInicial->selectAll();
}

void TFrmSped::BitBtn1Click()
{
    // Cleared before anything can fail, so after a bad date or a refusal the page does not show an
    // earlier file as if it were the new one.
    Memo1->clear();
    Pdv::IdentificacaoSped id;
    // The generator gets plain lists, so the position is the meaning: twelve texts here, nine for
    // record 0005 and thirteen for record 0100. The period is not among them; it goes as two
    // dates.
    id.registro0000 = textos({EditVersaoLeiaute, EditCodFinalidade, EditRazaoSocial, EditCNPJ, EditCPF, EditUF,
                              EditInscEstadual, EditCodMunicipio, EditInscMunicipal, EditInsSufarma,
                              EditPerfilArquivoFiscal, EditTipoAtividade});
    id.registro0005 = textos({EditNomeFantasia, EditCEP, EditLogradouro, EditNumero, EditComplemento, EditBairro,
                              EditTelefone, EditFax, EditEmail});
    id.registro0100 = textos({EditContador, EditCPFContador, EditCRC, EditCNPJContador, EditCEPContador,
                              EditLogradouroContador, EditNumeroContador, EditComplementoContador,
                              EditBairroContador, EditTelefoneContador, EditFaxContador, EditEmailContador,
                              EditCodMunicipioContador});
    const QDate de = leData(DataInicial), ate = leData(DataFinal);
    if (!de.isValid() || !ate.isValid()) {
        // With both dates wrong the first field is named and gets the focus; the second is
        // reported on the next try.
        QLineEdit *errado = de.isValid() ? DataFinal : DataInicial;
        Dialogs::error(QStringLiteral("'%1' não é uma data válida.").arg(errado->text()), QString(), this);
        errado->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList avisos;
    const Resultado<QStringList> r =
        Pdv::geraSpedFiscal(DM->IBDatabase1(), de, ate, sessao().EditCoEmpresa.toInt(), id, &avisos);
    // Override cursors are stacked, so the one set above is taken off exactly once, and before any
    // message, which would otherwise open under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!r) {
        // The refusal carries its own kind, which decides between an error and a warning; either
        // way nothing is saved and the memo stays empty.
        if (r.recusa().tipo == Dialogs::Kind::Error)
            Dialogs::error(r.recusa().mensagem, QString(), this);
        else
            Dialogs::warning(r.recusa().mensagem, QString(), this);
        return;
    }
    // Joined with the same line feed at which BitBtn3Click splits the text again.
    Memo1->setPlainText(r->join(QLatin1Char('\n')));
    PageControl1->setCurrentIndex(0);
    // The documents the shop should look at come with the end message.
    if (avisos.isEmpty())
        Dialogs::show(TextoGerado, QString(), this);
    else
        Dialogs::warning(Pdv::mensagemFinalSped(TextoGerado, avisos), QString(), this);
    // The result is not needed: if the user cancels, the lines stay in the memo and the save
    // button can be used later.
    BitBtn3Click();
}

bool TFrmSped::BitBtn3Click()
{
    // The name is made from the printer's registered serial and today's date, not from the period,
    // so a second saving on the same day proposes the same name.
    const QString serie = DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString();
    const QString nome = Pdv::nomeArquivoSped(serie, Clock::today());
    // The dialog only confirms the saving: the file always goes to MFD\.
    if (EscolhaArquivo::salvarNoFormato(this, QStringLiteral("*.txt|*.txt"), QStringLiteral("vendral"),
                                        Pdv::pastaMfd() + nome)
            .isEmpty())
        return false;
    const QString texto = Memo1->toPlainText();
    // Splitting an empty text would give one empty line; an empty memo has to give no lines at
    // all.
    const QStringList linhas = texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
    QString caminho;
    if (!Pdv::gravaListagemAssinada(nome, linhas, &caminho))
        return false;
    // Set after the writing succeeded, so a cancelled or failed saving leaves the name of the last
    // good file in place.
    Pdv::ArquivoEAD() = nome;
    Dialogs::show(QDir::toNativeSeparators(caminho), QString(), this);
    return true;
}

void TFrmSped::GerarEADClick()
{
    // Works on the name left by the last saving, not on the memo: a file generated but not saved
    // is not touched.
    Pdv::assinaArquivoMfd(Pdv::ArquivoEAD());
}
