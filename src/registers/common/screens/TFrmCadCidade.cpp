/*
 * Edits the cities and finds them by name or municipal code. The constructor declares the fields
 * first, then the search page and its grid, and montaConsulta() comes after them. The checks
 * attached to the fields run both when a box is left and on save, and a false result holds the
 * user there. The search page and the record share one list, which the hooks for opening,
 * searching and returning rerun.
 */
#include "registers/common/screens/TFrmCadCidade.h"

#include "core/ZelkLib.h"
#include "registers/common/logic/CadastrosComuns.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "ui/register/TabelaDados.h"
#include "ui/search/ListaPesquisa.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {
// Shared by the name and the state, the two fields that only have to be filled in.
const QString CampoVazio = QStringLiteral("O CAMPO NÃO PODE SER VAZIO ! ");
}

TFrmCadCidade::TFrmCadCidade(QWidget *parent)
    : TFrmCadastroComPesquisa({.tabela = "CIDADES",
                               .chave = "SEGUENCIA",
                               .tela = 6,
                               .titulo = "Vendral - Cadastro de Cidades",
                               .teclas = Teclas::Nenhuma,
                               .painel = Painel::Direita,
                               .rotuloLocalizar = "Consulta &Nome ",
                               .imprimir = false,
                               .mensagemGravado = "Registro Atualizado com Sucesso!!",
                               .mensagensDelecao = true,
                               .novoAutomatico = true},
                              {.paginaConsulta = "Consulta Cidades",
                               .rotuloPesquisa = "Cidades_: Digite as Inicias da Cidade",
                               .perguntaCodigo = "Digite: Código da Cidade_: ",
                               .codigoNaoEncontrado = "Código de Cidade não encontrada !!!",
                               .voltarNaoEncontrado = QString()}, // "Voltar" says nothing
                              QStringLiteral("SELECT * FROM CIDADES ORDER BY CIDADE"), parent)
{
    setObjectName(QStringLiteral("FrmCadCidade"));

    // ---- "C&adastro"
    campo("SEGUENCIA", "DBEseguencia", "Codigo Seguencial")
        .somenteLeitura()
        .largura(8)
        .dica("Codigo Automático, não pode ser alterado");
    // The municipal code is typed by hand, while the key SEGUENCIA stays read-only; verificaCodigo
    // keeps the code unique and fixed.
    campo("CODIGOCID", "EditCodigo", "Código da Cidade")
        .maiusculas()
        .largura(9)
        .foco()
        .dica("Codigo Manual, Obedece cadastro do SEPRO")
        .verifica([this](bool gravando) { return verificaCodigo(gravando); });
    campo("CIDADE", "EditDescricao", "Nome da Cidade").maiusculas().tamanho(35).nome().naoVazio(CampoVazio);
    campoLista("CODUF", "DBEdit1", "Unidade Federativa", SiglasUF()).naoVazio(CampoVazio);
    // The column NOMEUF holds the CEP here, as its caption and the grid title show. It is the last
    // field, so leaving it moves on to the save button; during a save the focus is left alone.
    campo("NOMEUF", "DBEdit5", "CEP").maiusculas().largura(12).verifica([this](bool gravando) {
        if (!gravando)
            BtnGravar->setFocus();
        return true;
    });

    // ---- "Consulta Cidades"; no listing: "&Por Código" after "E&ditar"
    criaPaginaConsulta(50, QStringLiteral("BitBtn1"), BtnEditar);
    grade({{"SEGUENCIA", "SEGUENCIA"},
           {"CODIGOCID", "Cod. Municipio"},
           {"CODUF", "Estado"},
           {"CIDADE", "Cidade"},
           {"NOMEUF", "CEP"}});
    montaConsulta();
    resize(760, 460);
}

// Counts the other rows with this code, leaving out the row whose key is passed, so that a city
// never clashes with itself.
bool TFrmCadCidade::codigoEmUso(const QString &codigo, const QVariant &seguencia)
{
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM CIDADES WHERE CODIGOCID = ? AND SEGUENCIA <> ?"));
    q.addBindValue(codigo);
    // In SQL a comparison with NULL is never true, so a null key would make the count 0 and hide a
    // duplicate. With -1 instead, every row whose key is not -1 is compared.
    q.addBindValue(seguencia.isNull() ? QVariant(-1) : seguencia);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// An empty code is refused first, then the row's state decides: a new city needs a code no other
// city has, a saved one must still show its stored code.
bool TFrmCadCidade::verificaCodigo(bool gravando)
{
    QWidget *caixa = campoDe("CODIGOCID")->controle();
    const QString codigo = textoCampo("CODIGOCID").trimmed();
    if (codigo.isEmpty()) {
        Dialogs::show(QStringLiteral("O CÓDIGO NÃO PODE SER VAZIO ! "), QString(), this);
        return false;
    }
    if (tabela().estado() == TabelaDados::Estado::Inserindo) {
        // Over the whole table, whatever the search list holds.
        if (codigoEmUso(codigo, tabela().valor(definicao().chave))) {
            Dialogs::show(QStringLiteral("Já existe cidade cadastrada com esse código !!"), QString(), this);
            return false;
        }
        return true;
    }
    // A saved city keeps its code: a changed one is put back.
    const QString gravado = tabela().valor(QStringLiteral("CODIGOCID")).toString();
    // If "123" is stored and "124" typed, the box returns to "123" and the check fails once; the
    // next attempt passes. The cast relies on CODIGOCID being declared as a line edit.
    if (codigo != gravado) {
        Dialogs::show(QStringLiteral("O código da Cidade não pode ser alterado !"), QString(), this);
        static_cast<QLineEdit *>(caixa)->setText(gravado);
        return false;
    }
    // The same rules hold on leaving the box and on saving, so the flag makes no difference.
    Q_UNUSED(gravando);
    return true;
}

// Editing starts on the name, because the code of a saved city cannot change.
void TFrmCadCidade::editaRegistro()
{
    focaControle(campoDe("CIDADE")->controle());
}

void TFrmCadCidade::pesquisa(const QString &digitado)
{
    // Matched as typed; names are stored in upper case.
    listaPesquisa().executa(QStringLiteral("SELECT * FROM CIDADES WHERE CIDADE STARTING WITH ? ORDER BY CIDADE"),
                            {digitado.toUpper()});
}

// The empty prefix passed to pesquisa matches every name, which undoes an earlier search.
void TFrmCadCidade::listaAoAbrir()
{
    // Every city again: on the current one, or by name when a search was
    // typed before.
    if (Edit1->text().isEmpty())
        listaPesquisa().reexecuta(definicao().chave);
    else
        pesquisa(QString());
}

void TFrmCadCidade::listaAoVoltar()
{
    listaPesquisa().reexecuta(); // the list keeps what the search found
}

// The code field is typed in upper case, so the search text is brought to the same form: " 12a "
// looks for "12A".
bool TFrmCadCidade::localizaCodigo(const QString &digitado)
{
    return tabela().localiza(QStringLiteral("CODIGOCID"), digitado.trimmed().toUpper());
}

// The state is read before the base call, so the focus goes to the code only when the click came
// during an edit.
void TFrmCadCidade::navega(QObject *clicado)
{
    const bool editando = tabela().emEdicao();
    TFrmCadastroComPesquisa::navega(clicado); // refused while a row is edited
    if (editando)
        focaControle(campoDe("CODIGOCID")->controle());
}
