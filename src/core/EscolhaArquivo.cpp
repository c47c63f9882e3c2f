/*
 * Passes the screens' file choices to whichever chooser is installed. The replacement from
 * setEscolhedor is asked first, then the standard one from setPadrao, and with neither the answer
 * is an empty text, as when the user cancels. salvarNoFormato also completes the name the standard
 * dialog returned, reading the screens' filter with bars and the chosen one with parentheses.
 */
#include "core/EscolhaArquivo.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace EscolhaArquivo {
namespace {
Escolhedor &escolhaArquivoAtual()
{
    static Escolhedor escolhedor;
    return escolhedor;
}
Escolhedor &padraoAbrir()
{
    static Escolhedor escolhedor;
    return escolhedor;
}
EscolhedorSalvar &padraoSalvar()
{
    static EscolhedorSalvar escolhedor;
    return escolhedor;
}

// The extensions of a list of patterns ("*.a;*.b" or "*.a *.b"), in order,
// lower case.
QStringList extensoes(const QString &padroes)
{
    QStringList r;
    for (const QString &p : padroes.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts)) {
        if (p.startsWith(QLatin1String("*.")) && p.size() > 2)
            r << p.mid(2).toLower();
    }
    return r;
}
} // namespace

QString filtroQt(const QString &filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList saida;
    // Descriptions and patterns are taken in pairs; a last description without patterns is
    // dropped.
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
    if (escolhaArquivoAtual())
        return escolhaArquivoAtual()(parent, filtro, pasta);
    return padraoAbrir() ? padraoAbrir()(parent, filtro, pasta) : QString();
}

QString salvar(QWidget *parent, const QString &filtro, const QString &pasta)
{
    if (escolhaArquivoAtual())
        return escolhaArquivoAtual()(parent, filtro, pasta);
    return padraoSalvar() ? padraoSalvar()(parent, filtro, pasta, QString(), nullptr) : QString();
}

QString salvarNoFormato(QWidget *parent, const QString &filtro, const QString &titulo, const QString &pasta)
{
    if (escolhaArquivoAtual())
        return escolhaArquivoAtual()(parent, filtro, pasta);
    if (!padraoSalvar())
        return QString();
    QString escolhido;
    const QString nome = padraoSalvar()(parent, filtro, pasta, titulo, &escolhido);
    if (nome.isEmpty())
        return nome;
    QStringList todas;
    const QStringList partes = filtro.split(QLatin1Char('|'));
    for (int i = 1; i < partes.size(); i += 2)
        todas << extensoes(partes[i]);
    // The extension of any offered format is accepted, not just the chosen one's. With formats a
    // and b and b chosen, "nota.a" stays as it is, while "nota.txt" becomes "nota.txt.b".
    if (todas.contains(QFileInfo(nome).suffix().toLower()))
        return nome;
    // The patterns of the chosen filter are in its last parenthesis.
    const int abre = escolhido.lastIndexOf(QLatin1Char('('));
    const int fecha = escolhido.lastIndexOf(QLatin1Char(')'));
    const QStringList doEscolhido =
        abre >= 0 && fecha > abre ? extensoes(escolhido.mid(abre + 1, fecha - abre - 1)) : QStringList();
    // The chosen filter's first extension wins: "Descrição (*.a *.b)" turns "nota" into "nota.a".
    // When that filter gives none, the first of all formats is used, and with no formats the name
    // is returned unchanged.
    const QString extensao = !doEscolhido.isEmpty() ? doEscolhido.first() : todas.value(0);
    return extensao.isEmpty() ? nome : nome + QLatin1Char('.') + extensao;
}

void setPadrao(Escolhedor abrir, EscolhedorSalvar salvar)
{
    padraoAbrir() = std::move(abrir);
    padraoSalvar() = std::move(salvar);
}

void setEscolhedor(Escolhedor escolhedor)
{
    escolhaArquivoAtual() = std::move(escolhedor);
}

} // namespace EscolhaArquivo
