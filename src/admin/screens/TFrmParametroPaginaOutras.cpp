/*
 * Builds two inner pages of the parameters form in code and returns each as a widget without a
 * parent, which the caller places in a tab. The first page lays out fields bound to PARAMETROS
 * columns, plus a line count field with no column behind it. Two of its columns also appear on the
 * "Parametros" page, so that page has to be built earlier for the pairs to be linked. The second
 * page has only plain edits for the TEF folders, kept in members of the form so that the code
 * handling the "Confp.ini" keys can fill and read them.
 */
#include "admin/screens/TFrmParametro.h"
#include "admin/screens/TelaParametro.h"

#include "ui/FormHelpers.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "ui/RegistroTelas.h"
#include "core/EscolhaArquivo.h"
#include "admin/logic/ParametroSistema.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "ui/TabelaDados.h"
#include "core/ZelkLib.h"
#include "admin/logic/EnderecoLocal.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include "core/PasswordHash.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TelaParametro;

// The inner pages "Outras Informações" and "TEF".

QWidget *TFrmParametro::montaPaginaOutras()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabOutrasInformacoes"));
    auto *coluna = new QVBoxLayout(pagina);

    auto *campos = new QGridLayout;
    Grade g(campos, 3);
    // INDICE already has a control on the "Parametros" page, so this one is given its own object
    // name, ending in 2. CONT below is treated the same way, and the local pointers are kept for
    // the linking further down.
    QLineEdit *indice = g.add(QStringLiteral("Nr. Caixa"), edit(QStringLiteral("INDICE"), QStringLiteral("DBEditINDICE2")));
    indice->setToolTip(QStringLiteral("Tem que criar uma Transação com o mesmo codigo do caixa. "
                                      "Cadastre na Opção Cadastro/Transação"));
    QLineEdit *cont = g.add(QStringLiteral("Transação Inicial"), edit(QStringLiteral("CONT"), QStringLiteral("DBEditCONT2")));
    cont->setToolTip(QStringLiteral("Nr. Caixa Vinculado a Transação, isto no PDV"));
    g.add(QStringLiteral("Transação p/Fecha Nota (Baixa)"), edit(QStringLiteral("NUMPROVAS")))
        ->setToolTip(QStringLiteral("Nr. da Transação padrão para Fechar Notas na Rotina Baixa"));
    QLineEdit *tipo = g.add(QStringLiteral("Tipo Estabelecimento Loja(L), Farmácia (F)"),
                            edit(QStringLiteral("TIPO_ESTABELECIMENTO")));
    connect(tipo, &QLineEdit::textEdited, tipo, [tipo](const QString &t) {
        // setText puts the cursor at the end, so its position is saved and restored. Typing x
        // between the letters of "ab" leaves the cursor at 2 in "AXB"; without the restore it
        // would jump to 3 and the next letter would land in the wrong place. The setText does not
        // call this handler again, since textEdited is emitted only for the user's own edits.
        const int pos = tipo->cursorPosition();
        tipo->setText(t.toUpper());
        tipo->setCursorPosition(pos);
    });
    g.add(QStringLiteral("Taxa de Juros :"), edit(QStringLiteral("TAXA_JUROS")));
    // The assignment inside the call sets the member while the field is being placed. It is a
    // plain QLineEdit because its value comes from a "Confp.ini" key and not from a column.
    g.add(QStringLiteral("Qtd Linha Orcamento"), EditQuantLinhaOrcamento = new QLineEdit);
    EditQuantLinhaOrcamento->setObjectName(QStringLiteral("EditQuantLinhaOrcamento"));
    g.add(QStringLiteral("Local Backup"), edit(QStringLiteral("LOCALBEKUP")), 3);
    g.add(QStringLiteral("Local de Restauração"), edit(QStringLiteral("LOCALRESTORE")), 3);
    g.add(QStringLiteral("Desconto Prestação"), simNao(QStringLiteral("ACEITA_DESC_ANTES")));
    g.add(QStringLiteral("Total Desconto %"), edit(QStringLiteral("VALOR_DESC_ANTES")));
    g.novaLinha();
    g.add(QStringLiteral("Itens OBS Venda"), simNao(QStringLiteral("OBS_VENDA")));
    g.add(QStringLiteral("Cor Venda"), simNao(QStringLiteral("COR_VENDA")));
    g.add(QStringLiteral("Utiliza Série"), simNao(QStringLiteral("UTILIZA_SERIE")));
    g.add(QStringLiteral("Exibe Observ."), simNao(QStringLiteral("EXIBE_OBS")));
    g.add(QStringLiteral("Cod Digitado"), simNao(QStringLiteral("CODIGO_DIGITADO")));
    g.add(QStringLiteral("Carnê Pre-Impre"), simNao(QStringLiteral("UTILIZA_PRE_IMP_CARNE")));
    // With three pairs of label and field to a row, the fields stand in columns 1, 3 and 5; these
    // share the spare width and the labels keep their own size.
    for (int c = 1; c < 6; c += 2)
        campos->setColumnStretch(c, 1);
    coluna->addLayout(campos);

    // The two columns shown on both pages follow each other.
    auto espelha = [](QLineEdit *a, QLineEdit *b) {
        // Linking both ways does not loop, because setText emits textChanged but not textEdited.
        // Typing 12 in one field sets "12" in the other and stops there. For the same reason a
        // value set by the program is not carried over, so loading has to fill both fields.
        QObject::connect(a, &QLineEdit::textEdited, b, &QLineEdit::setText);
        QObject::connect(b, &QLineEdit::textEdited, a, &QLineEdit::setText);
    };
    // controle() has to return the control of the "Parametros" page here, which is why the columns
    // must be bound there before this page is built.
    espelha(qobject_cast<QLineEdit *>(controle(QStringLiteral("INDICE"))), indice);
    espelha(qobject_cast<QLineEdit *>(controle(QStringLiteral("CONT"))), cont);

    auto *grupos = new QHBoxLayout;
    auto *impressora = new QGroupBox(QStringLiteral("Tipo Impressora Fiscal"));
    impressora->setObjectName(QStringLiteral("DBRadioGroupTIPOIMPRES"));
    auto *radios = new QVBoxLayout(impressora);
    m_tipoImpressora = new QButtonGroup(impressora);
    // The number is the button's id and not its place in the list: the fifth entry has id 6,
    // giving the object name RadioTIPOIMPRES6. Entries can be reordered freely, but a changed id
    // gives the option another code.
    const QList<QPair<int, QString>> tipos{{1, QStringLiteral("Dataregis")},   {2, QStringLiteral("Bematech")},
                                           {3, QStringLiteral("Daruma")},      {4, QStringLiteral("Sweda ST120")},
                                           {6, QStringLiteral("Elgin FIT")}};
    for (const auto &[id, texto] : tipos) {
        auto *r = new QRadioButton(texto, impressora);
        r->setObjectName(QStringLiteral("RadioTIPOIMPRES%1").arg(id));
        m_tipoImpressora->addButton(r, id);
        radios->addWidget(r);
    }
    // A single binding is made for the whole box, since the column holds one value and the radio
    // buttons are only its choices.
    vincula(QStringLiteral("TIPOIMPRES"), impressora);
    grupos->addWidget(impressora);

    auto *finalizadoras = new QGroupBox(QStringLiteral("FINALIZADORAS IMPRESSORA FISCAL"));
    auto *gf = new QGridLayout(finalizadoras);
    Grade f(gf, 2);
    f.add(QStringLiteral("Dinheiro"), edit(QStringLiteral("PGT_DINHEIRO")));
    f.add(QStringLiteral("Cheque"), edit(QStringLiteral("PGT_CHEQUE")));
    f.add(QStringLiteral("Cartao"), edit(QStringLiteral("PGT_CARTAO")));
    f.add(QStringLiteral("Prazo"), edit(QStringLiteral("PGT_PRAZO")));
    grupos->addWidget(finalizadoras);
    grupos->addStretch(1);
    coluna->addLayout(grupos);

    auto *acento = new QHBoxLayout;
    BtnRetiraAcento = new QPushButton(QStringLiteral("Retira Acento dos Cadastros"));
    BtnRetiraAcento->setObjectName(QStringLiteral("BtnRetiraAcento"));
    BtnRetiraAcento->setToolTip(QStringLiteral("Retira Acento dos Cadastros: Produtos, Clientes, CFOP e Fornecedores"));
    connect(BtnRetiraAcento, &QPushButton::clicked, this, [this] { RetiraAcento(); });
    acento->addWidget(BtnRetiraAcento);
    acento->addStretch(1);
    coluna->addLayout(acento);
    coluna->addStretch(1);
    return pagina;
}

QWidget *TFrmParametro::montaPaginaTef()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabTEF"));
    m_tefPagina = pagina;
    auto *coluna = new QVBoxLayout(pagina);
    // The two edits come in as references to member pointers, so each call creates the controls of
    // a group and sets the form's members as well. The default paths show only until
    // mostraChavesConfp runs; it writes over all of them, and a key with no value leaves its field
    // empty.
    auto grupo = [&](const QString &titulo, QLineEdit *&req, const char *nomeReq, const QString &rotReq,
                     const QString &padraoReq, QLineEdit *&resp, const char *nomeResp, const QString &rotResp,
                     const QString &padraoResp) {
        auto *g = new QGroupBox(titulo);
        auto *grade = new QGridLayout(g);
        Grade l(grade, 1);
        req = l.add(rotReq, new QLineEdit(padraoReq));
        req->setObjectName(QString::fromLatin1(nomeReq));
        resp = l.add(rotResp, new QLineEdit(padraoResp));
        resp->setObjectName(QString::fromLatin1(nomeResp));
        // With one pair to a row, column 1 holds the path fields and takes all the spare width,
        // which leaves room for long folders.
        grade->setColumnStretch(1, 1);
        coluna->addWidget(g);
    };
    grupo(QStringLiteral("Tef Dial / IP"), EditTef_dial_Req, "EditTef_dial_Req",
          QStringLiteral("Caminho de Requisição TEF_Dial  / IP"), QStringLiteral("C:\\TEF_DIAL\\REQ\\"),
          EditTef_dial_Resp, "EditTef_dial_Resp", QStringLiteral("Caminho de Resposta TEF_Dial /  IP"),
          QStringLiteral("C:\\TEF_DIAL\\RESP\\"));
    grupo(QStringLiteral("Credi-Shop"), EditCrediShop_Req, "EditCrediShop_Req",
          QStringLiteral("Caminho de Requisição Credi Shop"), QStringLiteral("C:\\TEF_CSHP\\REQ\\"),
          EditCrediShop_Resp, "EditCrediShop_Resp", QStringLiteral("Caminho de Resposta Credi Shop"),
          QStringLiteral("C:\\TEF_CSHP\\RESP\\"));
    grupo(QStringLiteral("Hiper Card - Hiperlink"), EditHiper_Req, "EditHiper_Req",
          QStringLiteral("Caminho de Requisição Hiper Card"), QStringLiteral("C:\\HIPERTEF\\REQ\\"), EditHiper_Resp,
          "EditHiper_Resp", QStringLiteral("Caminho de Resposta Hiper Card"), QStringLiteral("C:\\HIPERTEF\\RESP\\"));
    grupo(QStringLiteral("TECBAN"), EDITTECBAN_REQ, "EDITTECBAN_REQ", QStringLiteral("Caminho de Requisição TECBAN"),
          QStringLiteral("C:\\TEF_DISC\\REQ\\"), EDITTECBAN_RESP, "EDITTECBAN_RESP",
          QStringLiteral("Caminho de Resposta TECBAN"), QStringLiteral("C:\\TEF_DISC\\RESP\\"));
    // The stretch takes the height left over, so the groups stay together at the top instead of
    // spreading down the page.
    coluna->addStretch(1);
    return pagina;
}
