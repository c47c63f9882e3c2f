#include "core/EscolhaArquivo.h"

#include <QStringList>

namespace EscolhaArquivo {
namespace {
Escolhedor &atual()
{
    static Escolhedor escolhedor;
    return escolhedor;
}
Escolhedor &padraoAbrir()
{
    static Escolhedor escolhedor;
    return escolhedor;
}
Escolhedor &padraoSalvar()
{
    static Escolhedor escolhedor;
    return escolhedor;
}
} // namespace

QString filtroQt(const QString &filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList saida;
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString padroes = partes[i + 1];
        padroes.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString nome = partes[i];
        // "Firebird (*.fdb)" already names its patterns: Qt reads the last
        // parenthesis, so keep the description and add the real list.
        saida << QStringLiteral("%1 (%2)").arg(nome, padroes);
    }
    return saida.join(QStringLiteral(";;"));
}

QString abrir(QWidget *parent, const QString &filtro, const QString &pasta)
{
    if (atual())
        return atual()(parent, filtro, pasta);
    return padraoAbrir() ? padraoAbrir()(parent, filtro, pasta) : QString();
}

QString salvar(QWidget *parent, const QString &filtro, const QString &pasta)
{
    if (atual())
        return atual()(parent, filtro, pasta);
    return padraoSalvar() ? padraoSalvar()(parent, filtro, pasta) : QString();
}

void setPadrao(Escolhedor abrir, Escolhedor salvar)
{
    padraoAbrir() = std::move(abrir);
    padraoSalvar() = std::move(salvar);
}

void setEscolhedor(Escolhedor escolhedor)
{
    atual() = std::move(escolhedor);
}

} // namespace EscolhaArquivo
