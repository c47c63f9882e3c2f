/*
 * Lays out three pages of the parameters screen. The first two ask a shared CamposParametro for a
 * control by column name and only place, label and adjust it, so no value is read or saved here.
 * Two columns appear on both pages, and the second page links their edits, which is why it has to
 * be built after the first and with the same CamposParametro. The third page stands alone: plain
 * edits filled with default folders and kept in members.
 */
#include "admin/screens/PaginasParametro.h"

#include "admin/screens/CamposParametro.h"
#include "admin/screens/TelaParametro.h"
#include "core/ZelkLib.h"
#include "ui/FormHelpers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace TelaParametro;

// `dados` is used only while building; the page keeps no reference to it. The controls become
// children of the page through the layouts, so they are deleted with it.
PaginaParametros::PaginaParametros(CamposParametro &dados, QWidget *parent) : QWidget(parent)
{
    auto *pagina = this;
    pagina->setObjectName(QStringLiteral("TabParametros"));
    auto *coluna = new QVBoxLayout(pagina);

    auto *identidade = new QGridLayout;
    Grade g(identidade, 2);
    // The column name is the key, not the label, and the two often disagree: "Cidade" is stored in
    // TEXTOFINAL while "Estado" is stored in CIDADE. Check the column before moving or renaming a
    // field.
    g.add(QStringLiteral("Nome"), dados.edit(QStringLiteral("NOME")));
    g.add(QStringLiteral("Razão Social"), dados.edit(QStringLiteral("NOMEFANT")));
    g.add(QStringLiteral("Endereço"), dados.edit(QStringLiteral("ENDERECO")));
    g.add(QStringLiteral("Cidade "), dados.edit(QStringLiteral("TEXTOFINAL")));
    g.add(QStringLiteral("Estado"), dados.lista(QStringLiteral("CIDADE"), SiglasUF()));
    g.add(QStringLiteral("Responsável"), dados.edit(QStringLiteral("RESPONSAVEL")));
    QLineEdit *cgc = g.add(QStringLiteral("CNPJ"), dados.edit(QStringLiteral("CGC")));
    // 32767 is QLineEdit's own default, so a shorter limit set earlier is lifted before the mask
    // goes on: the 14 digits of a CNPJ take 18 characters with their punctuation.
    cgc->setMaxLength(32767);
    Form::mascara(cgc, Form::Mascara::CNPJ);
    g.add(QStringLiteral("Inscrição Estadual"), dados.edit(QStringLiteral("IE")));
    g.add(QStringLiteral("Telefone /Fax"), dados.edit(QStringLiteral("TELEFONE")));
    g.add(QStringLiteral("Celular"), dados.edit(QStringLiteral("FONE")));
    g.add(QStringLiteral("E-mail"), dados.edit(QStringLiteral("EMAIL")));
    // add() gives back the control it was handed, which is why a hint can be chained to the call.
    g.add(QStringLiteral("Mensagem"), dados.edit(QStringLiteral("MESSAGEM")))
        ->setToolTip(QStringLiteral("Messagem para Nota Fiscal Eletronica."));
    // Each field takes a label column and an edit column; with two fields a row the edits sit in
    // columns 1 and 3, and only those grow with the window.
    identidade->setColumnStretch(1, 1);
    identidade->setColumnStretch(3, 1);
    coluna->addLayout(identidade);

    auto *numeros = new QGridLayout;
    Grade n(numeros, 4);
    // INDICE, like CONT below, has a second edit on the other page; PaginaOutrasInformacoes keeps
    // the pairs equal while the user types.
    n.add(QStringLiteral("Nr. Caixa"), dados.edit(QStringLiteral("INDICE")))
        ->setToolTip(QStringLiteral("Tem que criar uma Transação com o mesmo codigo do caixa. "
                                    "Cadastre na Opção Cadastro/Transação"));
    n.add(QStringLiteral("N° Empesa"), dados.edit(QStringLiteral("NRLOJA")))
        ->setToolTip(QStringLiteral("Código automático para acessar a empresa na venda, "
                                    "Consulte o Cadastro de Filiais/Empresa"));
    n.add(QStringLiteral("Transação Inicial"), dados.edit(QStringLiteral("CONT")))
        ->setToolTip(QStringLiteral("Nr. Transação Padrão para Emitir Nota Fiscal"));
    // More columns whose names differ from their use: the plan code is kept in TAXAINSC, the
    // invoice sequence in ULTMATRICULA and the discount type in NAOIMPRIMIR.
    n.add(QStringLiteral("Código Plano"), dados.edit(QStringLiteral("TAXAINSC")))
        ->setToolTip(QStringLiteral("Código do Plano Automático para informar na venda"));
    n.add(QStringLiteral("Sequencia Nota Fiscal"), dados.edit(QStringLiteral("ULTMATRICULA")));
    n.add(QStringLiteral("Multa %"), dados.edit(QStringLiteral("MULTA")))
        ->setToolTip(QStringLiteral("Taxa de multa aplicado no valor principal da duplicata "));
    n.add(QStringLiteral("Taxa de Juros Mensal %"), dados.edit(QStringLiteral("JURO")))
        ->setToolTip(QStringLiteral("Informe a Taxa de Juros Mensal  a ser aplicado na baixa ."));
    n.add(QStringLiteral("Limite Desconto%"), dados.edit(QStringLiteral("VALORDESCONTO")));
    n.add(QStringLiteral("Senha Administrador"), dados.edit(QStringLiteral("SENHADESC")))->setEchoMode(QLineEdit::Password);
    n.add(QStringLiteral("Tamanho Cupom"), dados.edit(QStringLiteral("WIDTHCUPOM")));
    n.add(QStringLiteral("Tipo Desconto(P/V)"),
          dados.lista(QStringLiteral("NAOIMPRIMIR"), {QStringLiteral("V"), QStringLiteral("P"), QString()}))
        ->setToolTip(QStringLiteral("Informe o Tipo de Desconto na Venda/Orçamento em Percentual (P)  ou  Valor (V)."));
    n.add(QStringLiteral("Cor Form"), dados.edit(QStringLiteral("CORFORM")));
    n.add(QStringLiteral("Nome Tela"), dados.edit(QStringLiteral("NOMETELA")));
    // Four fields a row make eight grid columns, so the edits are in 1, 3, 5 and 7.
    for (int c = 1; c < 8; c += 2)
        numeros->setColumnStretch(c, 1);
    coluna->addLayout(numeros);

    auto *chaves = new QGroupBox(QStringLiteral("Opções"));
    auto *grade = new QGridLayout(chaves);
    // Seventeen switches at five a row fill three rows and leave two in a fourth. They are placed
    // in the order of the calls, so one inserted in the middle shifts those after it.
    Grade s(grade, 5);
    s.add(QStringLiteral("Funcionamento"), dados.simNao(QStringLiteral("HORAFUNCIONAMENTO")));
    s.add(QStringLiteral("Pedido por Matricial ?"), dados.simNao(QStringLiteral("IMPRIMATRICIAL")));
    s.add(QStringLiteral("Impressora Fiscal"), dados.simNao(QStringLiteral("IMPRIMFISCAL")));
    s.add(QStringLiteral("Libera Vendedor Venda"), dados.simNao(QStringLiteral("NOMEVENDEDOR")));
    // Here too the label tells the use and the column is only where it is kept: this switch is in
    // MENSAGEMFINAL, the next one in CODIGOBARRA.
    s.add(QStringLiteral("Nota Conferência"), dados.simNao(QStringLiteral("MENSAGEMFINAL")));
    s.add(QStringLiteral("Zeros a esquerda"), dados.simNao(QStringLiteral("CODIGOBARRA")));
    s.add(QStringLiteral("Estoque Negativo"), dados.simNao(QStringLiteral("ESTOQUEN")))
        ->setToolTip(QStringLiteral("Somente bloquea estoque negativo se a sigla da Transação for diferente "
                                    "de [OR], referente a Orçamento."));
    s.add(QStringLiteral("Aceita Desconto"), dados.simNao(QStringLiteral("ACEITADESC")));
    s.add(QStringLiteral("Outros/ P. Delet"), dados.simNao(QStringLiteral("OUTROS")));
    s.add(QStringLiteral("Compras"), dados.simNao(QStringLiteral("COMPRAS")));
    s.add(QStringLiteral("Optometria"), dados.simNao(QStringLiteral("OPTOMETRIA")));
    s.add(QStringLiteral("Novo Reg."), dados.simNao(QStringLiteral("NOVOREGISTRO")));
    s.add(QStringLiteral("Exibi Log Mar"), dados.simNao(QStringLiteral("EXIBE_LOGOMARCA")));
    s.add(QStringLiteral("Proposta"), dados.simNao(QStringLiteral("PROPOSTA")));
    s.add(QStringLiteral("Comis. Cobrador"), dados.simNao(QStringLiteral("COMISS_COBRADOR")));
    s.add(QStringLiteral("Limite Credito"), dados.simNao(QStringLiteral("LIMITE_CREDITO")));
    s.add(QStringLiteral("Backup"), dados.simNao(QStringLiteral("BACKUP")));
    coluna->addWidget(chaves);

    auto *memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("DBMemoTEXTOPROMOCIONAL"));
    memo->setMaximumHeight(70);
    // A control made by hand is tied to its column with vincula; edit, lista and simNao are given
    // the column when they make theirs.
    dados.vincula(QStringLiteral("TEXTOPROMOCIONAL"), memo);
    auto *rotulo = new QLabel(QStringLiteral("Texto Promocional"));
    rotulo->setBuddy(memo);
    coluna->addWidget(rotulo);
    coluna->addWidget(memo);
    // The stretch takes the spare height, so the fields stay together at the top when the window
    // grows.
    coluna->addStretch(1);
}

PaginaOutrasInformacoes::PaginaOutrasInformacoes(CamposParametro &dados, QWidget *parent) : QWidget(parent)
{
    auto *pagina = this;
    pagina->setObjectName(QStringLiteral("TabOutrasInformacoes"));
    auto *coluna = new QVBoxLayout(pagina);

    auto *campos = new QGridLayout;
    Grade g(campos, 3);
    // A second edit for a column already on the first page. The extra argument gives it an object
    // name of its own, so a search by name can tell the two apart.
    QLineEdit *indice = g.add(QStringLiteral("Nr. Caixa"), dados.edit(QStringLiteral("INDICE"), QStringLiteral("DBEditINDICE2")));
    indice->setToolTip(QStringLiteral("Tem que criar uma Transação com o mesmo codigo do caixa. "
                                      "Cadastre na Opção Cadastro/Transação"));
    QLineEdit *cont = g.add(QStringLiteral("Transação Inicial"), dados.edit(QStringLiteral("CONT"), QStringLiteral("DBEditCONT2")));
    cont->setToolTip(QStringLiteral("Nr. Caixa Vinculado a Transação, isto no PDV"));
    g.add(QStringLiteral("Transação p/Fecha Nota (Baixa)"), dados.edit(QStringLiteral("NUMPROVAS")))
        ->setToolTip(QStringLiteral("Nr. da Transação padrão para Fechar Notas na Rotina Baixa"));
    QLineEdit *tipo = g.add(QStringLiteral("Tipo Estabelecimento Loja(L), Farmácia (F)"),
                            dados.edit(QStringLiteral("TIPO_ESTABELECIMENTO")));
    // Turns the text to capitals as it is typed. setText emits textChanged but not textEdited, so
    // the handler does not call itself.
    connect(tipo, &QLineEdit::textEdited, tipo, [tipo](const QString &t) {
        const int pos = tipo->cursorPosition();
        tipo->setText(t.toUpper());
        // setText moves the cursor to the end, so it is put back: typing "l" before "F" gives "lF"
        // with the cursor at 1, and it stays at 1 in "LF".
        tipo->setCursorPosition(pos);
    });
    g.add(QStringLiteral("Taxa de Juros :"), dados.edit(QStringLiteral("TAXA_JUROS")));
    // Made here and not tied to a column through `dados`, so its value has to be filled and read
    // through the member.
    g.add(QStringLiteral("Qtd Linha Orcamento"), EditQuantLinhaOrcamento = new QLineEdit);
    EditQuantLinhaOrcamento->setObjectName(QStringLiteral("EditQuantLinhaOrcamento"));
    g.add(QStringLiteral("Local Backup"), dados.edit(QStringLiteral("LOCALBEKUP")), 3);
    g.add(QStringLiteral("Local de Restauração"), dados.edit(QStringLiteral("LOCALRESTORE")), 3);
    g.add(QStringLiteral("Desconto Prestação"), dados.simNao(QStringLiteral("ACEITA_DESC_ANTES")));
    g.add(QStringLiteral("Total Desconto %"), dados.edit(QStringLiteral("VALOR_DESC_ANTES")));
    // Ends the row that the two discount fields leave short, so the six switches below fill two
    // rows of three.
    g.novaLinha();
    g.add(QStringLiteral("Itens OBS Venda"), dados.simNao(QStringLiteral("OBS_VENDA")));
    g.add(QStringLiteral("Cor Venda"), dados.simNao(QStringLiteral("COR_VENDA")));
    g.add(QStringLiteral("Utiliza Série"), dados.simNao(QStringLiteral("UTILIZA_SERIE")));
    g.add(QStringLiteral("Exibe Observ."), dados.simNao(QStringLiteral("EXIBE_OBS")));
    g.add(QStringLiteral("Cod Digitado"), dados.simNao(QStringLiteral("CODIGO_DIGITADO")));
    g.add(QStringLiteral("Carnê Pre-Impre"), dados.simNao(QStringLiteral("UTILIZA_PRE_IMP_CARNE")));
    // Three fields a row, with the edits in columns 1, 3 and 5.
    for (int c = 1; c < 6; c += 2)
        campos->setColumnStretch(c, 1);
    coluna->addLayout(campos);

    // The two columns shown on both pages follow each other.
    auto espelha = [](QLineEdit *a, QLineEdit *b) {
        QObject::connect(a, &QLineEdit::textEdited, b, &QLineEdit::setText);
        QObject::connect(b, &QLineEdit::textEdited, a, &QLineEdit::setText);
    };
    // Expects controle() to give the first page's edit for the column, the one to pair with the
    // local edit.
    espelha(qobject_cast<QLineEdit *>(dados.controle(QStringLiteral("INDICE"))), indice);
    espelha(qobject_cast<QLineEdit *>(dados.controle(QStringLiteral("CONT"))), cont);

    auto *grupos = new QHBoxLayout;
    auto *impressora = new QGroupBox(QStringLiteral("Tipo Impressora Fiscal"));
    impressora->setObjectName(QStringLiteral("DBRadioGroupTIPOIMPRES"));
    auto *radios = new QVBoxLayout(impressora);
    auto *tipoImpressora = new QButtonGroup(impressora);
    // The group is handed over while still empty; the buttons join the same object in the loop
    // below.
    dados.setTipoImpressora(tipoImpressora);
    // The number is the button's id in the group, not its place in the list: there is no 5, so the
    // fifth entry has id 6. Changing an id changes what that choice stands for, while reordering
    // the list only moves the buttons.
    const QList<QPair<int, QString>> tipos{{1, QStringLiteral("Dataregis")},   {2, QStringLiteral("Bematech")},
                                           {3, QStringLiteral("Daruma")},      {4, QStringLiteral("Sweda ST120")},
                                           {6, QStringLiteral("Elgin FIT")}};
    for (const auto &[id, texto] : tipos) {
        auto *r = new QRadioButton(texto, impressora);
        // The object name carries the same id, for example RadioTIPOIMPRES6 for the last one.
        r->setObjectName(QStringLiteral("RadioTIPOIMPRES%1").arg(id));
        tipoImpressora->addButton(r, id);
        radios->addWidget(r);
    }
    // The column is tied to the whole box, since no single radio button holds the value; the
    // choice itself is in the group given to `dados` above.
    dados.vincula(QStringLiteral("TIPOIMPRES"), impressora);
    grupos->addWidget(impressora);

    auto *finalizadoras = new QGroupBox(QStringLiteral("FINALIZADORAS IMPRESSORA FISCAL"));
    auto *gf = new QGridLayout(finalizadoras);
    Grade f(gf, 2);
    f.add(QStringLiteral("Dinheiro"), dados.edit(QStringLiteral("PGT_DINHEIRO")));
    f.add(QStringLiteral("Cheque"), dados.edit(QStringLiteral("PGT_CHEQUE")));
    f.add(QStringLiteral("Cartao"), dados.edit(QStringLiteral("PGT_CARTAO")));
    f.add(QStringLiteral("Prazo"), dados.edit(QStringLiteral("PGT_PRAZO")));
    grupos->addWidget(finalizadoras);
    grupos->addStretch(1);
    coluna->addLayout(grupos);

    auto *acento = new QHBoxLayout;
    // Only created here, with no click connected; the member lets the page's owner attach the
    // action.
    BtnRetiraAcento = new QPushButton(QStringLiteral("Retira Acento dos Cadastros"));
    BtnRetiraAcento->setObjectName(QStringLiteral("BtnRetiraAcento"));
    BtnRetiraAcento->setToolTip(QStringLiteral("Retira Acento dos Cadastros: Produtos, Clientes, CFOP e Fornecedores"));
    acento->addWidget(BtnRetiraAcento);
    acento->addStretch(1);
    coluna->addLayout(acento);
    coluna->addStretch(1);
}

// Takes no CamposParametro: the edits are not tied to parameter columns, and what they show at
// first are the defaults written below.
PaginaTef::PaginaTef(QWidget *parent) : QWidget(parent)
{
    auto *pagina = this;
    pagina->setObjectName(QStringLiteral("TabTEF"));
    auto *coluna = new QVBoxLayout(pagina);
    // Builds one box with a request folder and a response folder. The pointers come in by
    // reference, so each call sets two members of the page, and the boxes stack in the order of
    // the calls.
    auto grupo = [&](const QString &titulo, QLineEdit *&req, const char *nomeReq, const QString &rotReq,
                     const QString &padraoReq, QLineEdit *&resp, const char *nomeResp, const QString &rotResp,
                     const QString &padraoResp) {
        auto *g = new QGroupBox(titulo);
        auto *grade = new QGridLayout(g);
        // One field a row puts the request edit above the response edit.
        Grade l(grade, 1);
        req = l.add(rotReq, new QLineEdit(padraoReq));
        req->setObjectName(QString::fromLatin1(nomeReq));
        resp = l.add(rotResp, new QLineEdit(padraoResp));
        resp->setObjectName(QString::fromLatin1(nomeResp));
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
    // The object names of this pair are in capitals, unlike the other three pairs, and a search by
    // object name is case-sensitive.
    grupo(QStringLiteral("TECBAN"), EDITTECBAN_REQ, "EDITTECBAN_REQ", QStringLiteral("Caminho de Requisição TECBAN"),
          QStringLiteral("C:\\TEF_DISC\\REQ\\"), EDITTECBAN_RESP, "EDITTECBAN_RESP",
          QStringLiteral("Caminho de Resposta TECBAN"), QStringLiteral("C:\\TEF_DISC\\RESP\\"));
    coluna->addStretch(1);
}
