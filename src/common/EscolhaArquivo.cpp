#include "EscolhaArquivo.h"

#include <QFileDialog>
#include <QStringList>

namespace EscolhaArquivo {
namespace {
Escolhedor &atual()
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
    return QFileDialog::getOpenFileName(parent, QString(), pasta, filtroQt(filtro));
}

void setEscolhedor(Escolhedor escolhedor)
{
    atual() = std::move(escolhedor);
}

} // namespace EscolhaArquivo
