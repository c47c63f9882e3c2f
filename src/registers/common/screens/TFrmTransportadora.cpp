/*
 * Sets up the carrier register on the shared company-register base: the constructor passes the
 * table and its settings, declares the record fields with their checks, then adds the search page.
 * Initials typed there move the base's table to the first match, and the record page comes forward
 * to show it. The message line carries hints between the field checks and is cleared as the
 * company name is typed.
 */
#include "registers/common/screens/TFrmTransportadora.h"

#include "registers/common/logic/CadastrosComuns.h"

#include "core/DataModule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TFrmTransportadora::TFrmTransportadora(QWidget *parent)
    : TFrmCadastroEmpresa({.tabela = "TRANSPORTADORA",
                           .chave = "CONTROLE",
                           .tela = 7,
                           .titulo = "Cadastro de Transportadoras",
                           .tituloListagem = "Relatório do Cadastro de Transportadora",
                           .filtro = "CONTROLE <> 0"},
                          QStringLiteral("&Consulta Transportadora"), parent)
{
    setObjectName(QStringLiteral("FrmTransportadora"));

    // ---- "C&adastro", after the code
    camposRegistro().novaLinha();
    campo("EMPRESA", "EditEmpresa", "Empresa", 2).maiusculas().tamanho(35).foco().nome();
    campo("CONTATO", "EditContato", "Contato").maiusculas();
    campo("TELEFONE", "DBEdit1", "Telefone").maiusculas();
    campo("ENDERECO", "EditEndereco", "Endereço", 2).maiusculas();
    campo("BAIRRO", "EditBairro", "Bairro").maiusculas();
    campo("CIDADE", "EditCidade", "Cidade").maiusculas();
    campo("ESTADO", "DBEdit2", "Estado").maiusculas().largura(4);
    campo("CEP", "DBEdit3", "CEP").maiusculas();
    // The saving flag is left unnamed because the CNPJ is checked the same way in both cases; a
    // failure returns before the next hint appears.
    campo("CGC", "EditCGC", "CNPJ").mascara(Form::Mascara::CNPJ).verifica([this](bool) {
        if (!Cadastros::VerificaCNPJ(textoCampo("CGC")))
            return false;
        mostraMensagem(Cadastros::DicaIsento); // the hint of the next box
        return true;
    });
    campo("INSCRICAO", "DBEdit4", "Inscrição Estadual").maiusculas().verifica([this](bool gravando) {
        if (!confereInscricao(gravando))
            return false;
        // Outside a save the focus moves on to the save button; during one it is left alone.
        if (!gravando)
            BtnGravar->setFocus();
        return true;
    });
    fechaCamposRegistro();
    // EditEmpresa is looked up by object name, so it must match the name given to campo above.
    connect(findChild<QLineEdit *>(QStringLiteral("EditEmpresa")), &QLineEdit::textEdited, this,
            [this] { mostraMensagem(QString()); });

    // ---- "&Consulta Transportadora"
    Edit1 = paginaConsulta(TabSheet2, QStringLiteral("Digite as Inicias do Fornecedor para a Consulta"), 40,
                           QStringLiteral("BitBtn5"), BitBtn5);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrmTransportadora::BitBtn5Click);
    // This switches the page and nothing else; no record is searched for here.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { PageControl1->setCurrentWidget(TabSheet1); });

    grade({{"CONTROLE", "Controle"}, {"EMPRESA", "Empresa"}, {"CONTATO", "Contato"}});
    montaPaginas();
    resize(860, 440);
}

void TFrmTransportadora::localiza()
{
    TFrmCadastroEmpresa::localiza();
    Edit1->clear();
    Edit1->setFocus();
}

void TFrmTransportadora::BitBtn5Click()
{
    // The first carrier (by code) whose name starts with the initials,
    // ignoring case; the typed text is only ever a bound value.
    const QString iniciais = Edit1->text().trimmed();
    // Blank initials, or a table that is not browsing, leave the current record alone, yet the
    // record page still comes forward.
    if (!iniciais.isEmpty() && tabela().navegando())
        tabela().localizaInicio(QStringLiteral("EMPRESA"), iniciais);
    PageControl1->setCurrentWidget(TabSheet1);
}
