/*
 * Supplies the list statements for registers that have a code and a DESCRICAO column. The full
 * list by code is used on opening and on coming back, and pesquisa() replaces it with the rows
 * matching the typed text. Derived registers build their definition with definicaoConsulta() and
 * pass it to the constructor.
 */
#include "finance/common/screens/TFrmCadastroConsulta.h"

#include "ui/register/TabelaDados.h"
#include "ui/search/ListaPesquisa.h"

#include <QPushButton>

namespace {
// Every row by code (table and key are program names).
QString todosPorCodigo(const TFrmCadastroBase::Definicao &d)
{
    // Table and column names cannot be bound as parameters, so they are put into the text.
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(d.tabela, d.chave);
}
} // namespace

// The statement is built from the argument because definicao() belongs to the base, which does not
// exist yet at that point.
TFrmCadastroConsulta::TFrmCadastroConsulta(const Definicao &definicao, const Textos &textos, QWidget *parent)
    : TFrmCadastroComPesquisa(definicao, textos, todosPorCodigo(definicao), parent)
{
    criaPaginaConsulta(35, QStringLiteral("BtnVoltar"), BtnLocalizar);
    navegaNoRegistro();
}

TFrmCadastroBase::Definicao TFrmCadastroConsulta::definicaoConsulta(const QString &tabela, const QString &chave,
                                                                    const QString &titulo,
                                                                    const QString &tituloListagem)
{
    // Designated initialisers must follow the order in which the struct declares its members.
    return {.tabela = tabela,
            .chave = chave,
            .tela = 6,
            .titulo = titulo,
            .tituloListagem = tituloListagem,
            .teclas = Teclas::Nenhuma,
            .painel = Painel::Direita,
            .rotuloLocalizar = QStringLiteral("Consulta &Nome "),
            .paresPorLinha = 2,
            .mensagemGravado = QStringLiteral("Registro Atualizado com Sucesso!!"),
            .perguntaExcluir = QStringLiteral("Deseja Deletar este Registro?"),
            .tituloExcluir = QStringLiteral("Deleção de Registros"),
            .novoAutomatico = true,
            .mensagemExcluido = QStringLiteral("Registro eliminado com Sucesso!")};
}

void TFrmCadastroConsulta::pesquisa(const QString &digitado)
{
    // The typed text is only ever a bound value.
    listaPesquisa().executa(
        QStringLiteral("SELECT * FROM %1 WHERE DESCRICAO LIKE ? ORDER BY DESCRICAO").arg(definicao().tabela),
        {digitado + QLatin1Char('%')});
}

void TFrmCadastroConsulta::listaAoAbrir()
{
    listaPesquisa().executa(todosPorCodigo(definicao()));
}

void TFrmCadastroConsulta::listaAoVoltar()
{
    // Drops the filter of the last search.
    listaPesquisa().executa(todosPorCodigo(definicao()));
}

bool TFrmCadastroConsulta::localizaCodigo(const QString &digitado)
{
    // Text that is not a whole number returns false without touching the table.
    bool ok = false;
    const int n = digitado.trimmed().toInt(&ok);
    return ok && tabela().localiza(definicao().chave, n);
}
