/*
 * Builds a settings page on which each editor is tied to one named column. The editors come from
 * edit, lista and simNao, which are given the column name, and a Grade then sets each beside its
 * caption in one of three grids; the promotional text is the exception and is bound directly
 * through vincula. Building the page only creates and binds widgets: no value is read or written
 * on the way. Captions and column names often disagree, and the column name is what decides where
 * a value lives.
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

// The inner page "Parametros": identity, numbering and the system switches.

QWidget *TFrmParametro::montaPaginaParametros()
{
    // The page is created without a parent, so the caller that receives it has to put it into a
    // container that takes ownership. The grids, the group box and the memo are stacked in coluna
    // in the order they are attached.
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabParametros"));
    auto *coluna = new QVBoxLayout(pagina);

    // The grid has no parent while it is being filled; addLayout below attaches it to coluna, and
    // Qt then makes the page the parent of its widgets. With two pairs of caption and editor to a
    // row, the 12 fields take six rows.
    auto *identidade = new QGridLayout;
    Grade g(identidade, 2);
    g.add(QStringLiteral("Nome"), edit(QStringLiteral("NOME")));
    g.add(QStringLiteral("Razão Social"), edit(QStringLiteral("NOMEFANT")));
    g.add(QStringLiteral("Endereço"), edit(QStringLiteral("ENDERECO")));
    // The city is kept in TEXTOFINAL, while CIDADE holds the state chosen on the next line.
    // Changing the names to suit the captions would show the values already stored under the wrong
    // caption.
    g.add(QStringLiteral("Cidade "), edit(QStringLiteral("TEXTOFINAL")));
    g.add(QStringLiteral("Estado"), lista(QStringLiteral("CIDADE"), SiglasUF()));
    g.add(QStringLiteral("Responsável"), edit(QStringLiteral("RESPONSAVEL")));
    // add hands back the editor it was given with its own type, which is why the result can be
    // kept as a QLineEdit here and chained with setToolTip or setEchoMode elsewhere.
    QLineEdit *cgc = g.add(QStringLiteral("CNPJ"), edit(QStringLiteral("CGC")));
    // 32767 is the default maximum of a QLineEdit, so this lifts any shorter limit before the mask
    // is applied. A CNPJ has 14 digits but takes 18 characters with its punctuation, so a limit
    // counted in bare digits would be too short.
    cgc->setMaxLength(32767);
    Form::mascara(cgc, Form::Mascara::CNPJ);
    g.add(QStringLiteral("Inscrição Estadual"), edit(QStringLiteral("IE")));
    g.add(QStringLiteral("Telefone /Fax"), edit(QStringLiteral("TELEFONE")));
    g.add(QStringLiteral("Celular"), edit(QStringLiteral("FONE")));
    g.add(QStringLiteral("E-mail"), edit(QStringLiteral("EMAIL")));
    g.add(QStringLiteral("Mensagem"), edit(QStringLiteral("MESSAGEM")))
        ->setToolTip(QStringLiteral("Messagem para Nota Fiscal Eletronica."));
    // Columns 1 and 3 hold the editors and share the spare width equally; the captions in columns
    // 0 and 2 keep their natural width.
    identidade->setColumnStretch(1, 1);
    identidade->setColumnStretch(3, 1);
    coluna->addLayout(identidade);

    auto *numeros = new QGridLayout;
    // Four pairs to a row: the 13 fields fill three rows and leave one field on a fourth.
    Grade n(numeros, 4);
    // The tooltip asks for a transaction with the same code as the cash desk, but nothing on this
    // page checks that one exists.
    n.add(QStringLiteral("Nr. Caixa"), edit(QStringLiteral("INDICE")))
        ->setToolTip(QStringLiteral("Tem que criar uma Transação com o mesmo codigo do caixa. "
                                    "Cadastre na Opção Cadastro/Transação"));
    n.add(QStringLiteral("N° Empesa"), edit(QStringLiteral("NRLOJA")))
        ->setToolTip(QStringLiteral("Código automático para acessar a empresa na venda, "
                                    "Consulte o Cadastro de Filiais/Empresa"));
    n.add(QStringLiteral("Transação Inicial"), edit(QStringLiteral("CONT")))
        ->setToolTip(QStringLiteral("Nr. Transação Padrão para Emitir Nota Fiscal"));
    // The plan code lives in TAXAINSC and, on the next line, the invoice sequence in ULTMATRICULA;
    // search for the column name, not the caption, when tracing these values.
    n.add(QStringLiteral("Código Plano"), edit(QStringLiteral("TAXAINSC")))
        ->setToolTip(QStringLiteral("Código do Plano Automático para informar na venda"));
    n.add(QStringLiteral("Sequencia Nota Fiscal"), edit(QStringLiteral("ULTMATRICULA")));
    n.add(QStringLiteral("Multa %"), edit(QStringLiteral("MULTA")))
        ->setToolTip(QStringLiteral("Taxa de multa aplicado no valor principal da duplicata "));
    n.add(QStringLiteral("Taxa de Juros Mensal %"), edit(QStringLiteral("JURO")))
        ->setToolTip(QStringLiteral("Informe a Taxa de Juros Mensal  a ser aplicado na baixa ."));
    n.add(QStringLiteral("Limite Desconto%"), edit(QStringLiteral("VALORDESCONTO")));
    n.add(QStringLiteral("Senha Administrador"), edit(QStringLiteral("SENHADESC")))->setEchoMode(QLineEdit::Password);
    n.add(QStringLiteral("Tamanho Cupom"), edit(QStringLiteral("WIDTHCUPOM")));
    // Beside V and P the list has an empty entry, so a record without a discount type can be shown
    // and a choice can be taken back. The column is NAOIMPRIMIR, whatever its name suggests.
    n.add(QStringLiteral("Tipo Desconto(P/V)"),
          lista(QStringLiteral("NAOIMPRIMIR"), {QStringLiteral("V"), QStringLiteral("P"), QString()}))
        ->setToolTip(QStringLiteral("Informe o Tipo de Desconto na Venda/Orçamento em Percentual (P)  ou  Valor (V)."));
    n.add(QStringLiteral("Cor Form"), edit(QStringLiteral("CORFORM")));
    n.add(QStringLiteral("Nome Tela"), edit(QStringLiteral("NOMETELA")));
    // c takes the values 1, 3, 5 and 7, the editor columns of four pairs. The bound 8 is twice the
    // number given to the Grade above, so the two have to change together.
    for (int c = 1; c < 8; c += 2)
        numeros->setColumnStretch(c, 1);
    coluna->addLayout(numeros);

    auto *chaves = new QGroupBox(QStringLiteral("Opções"));
    auto *grade = new QGridLayout(chaves);
    // Five pairs to a row: the 17 switches fill three rows and put two on a fourth.
    Grade s(grade, 5);
    s.add(QStringLiteral("Funcionamento"), simNao(QStringLiteral("HORAFUNCIONAMENTO")));
    s.add(QStringLiteral("Pedido por Matricial ?"), simNao(QStringLiteral("IMPRIMATRICIAL")));
    s.add(QStringLiteral("Impressora Fiscal"), simNao(QStringLiteral("IMPRIMFISCAL")));
    s.add(QStringLiteral("Libera Vendedor Venda"), simNao(QStringLiteral("NOMEVENDEDOR")));
    // This switch and the next are yes/no flags although their columns, MENSAGEMFINAL and
    // CODIGOBARRA, sound like a text and a code.
    s.add(QStringLiteral("Nota Conferência"), simNao(QStringLiteral("MENSAGEMFINAL")));
    s.add(QStringLiteral("Zeros a esquerda"), simNao(QStringLiteral("CODIGOBARRA")));
    // The exception for [OR] is only told to the user here; the switch itself stores a plain yes
    // or no.
    s.add(QStringLiteral("Estoque Negativo"), simNao(QStringLiteral("ESTOQUEN")))
        ->setToolTip(QStringLiteral("Somente bloquea estoque negativo se a sigla da Transação for diferente "
                                    "de [OR], referente a Orçamento."));
    s.add(QStringLiteral("Aceita Desconto"), simNao(QStringLiteral("ACEITADESC")));
    s.add(QStringLiteral("Outros/ P. Delet"), simNao(QStringLiteral("OUTROS")));
    s.add(QStringLiteral("Compras"), simNao(QStringLiteral("COMPRAS")));
    s.add(QStringLiteral("Optometria"), simNao(QStringLiteral("OPTOMETRIA")));
    s.add(QStringLiteral("Novo Reg."), simNao(QStringLiteral("NOVOREGISTRO")));
    s.add(QStringLiteral("Exibi Log Mar"), simNao(QStringLiteral("EXIBE_LOGOMARCA")));
    s.add(QStringLiteral("Proposta"), simNao(QStringLiteral("PROPOSTA")));
    s.add(QStringLiteral("Comis. Cobrador"), simNao(QStringLiteral("COMISS_COBRADOR")));
    s.add(QStringLiteral("Limite Credito"), simNao(QStringLiteral("LIMITE_CREDITO")));
    s.add(QStringLiteral("Backup"), simNao(QStringLiteral("BACKUP")));
    coluna->addWidget(chaves);

    auto *memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("DBMemoTEXTOPROMOCIONAL"));
    memo->setMaximumHeight(70);
    // The memo goes through no Grade, so it is tied to its column by this call; without it the box
    // would appear but belong to no column.
    vincula(QStringLiteral("TEXTOPROMOCIONAL"), memo);
    auto *rotulo = new QLabel(QStringLiteral("Texto Promocional"));
    // The caption has no mnemonic, so the buddy gives no shortcut; it links label and memo for
    // accessibility tools.
    rotulo->setBuddy(memo);
    coluna->addWidget(rotulo);
    coluna->addWidget(memo);
    // The stretch takes the height left over, which keeps the groups together at the top of a tall
    // window.
    coluna->addStretch(1);
    return pagina;
}
