#pragma once
// Text reports for the matrix printer: lines of fixed width with texts at
// character positions, broken into pages of a given length in lines, with
// the printer's control characters, and sent raw through RawPrinter.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Relatorio {

// Control characters of the matrix printers.
inline constexpr char CondensadoLiga = '\x0F';    // SI: condensed print
inline constexpr char CondensadoDesliga = '\x12'; // DC2: end of condensed print
inline constexpr char SaltoDePagina = '\x0C';     // FF

// `texto` cut or padded with blanks to `largura` characters, aligned
// inside them.
QString ajusta(const QString &texto, int largura, Qt::Alignment alinhamento = Qt::AlignLeft);

// One line with texts at fixed character positions (0-based columns).
class LinhaTexto {
public:
    LinhaTexto() = default;
    // Writes `texto` from `coluna`, fitted to `largura` characters (its own
    // length when negative) and aligned inside them; later texts overwrite
    // earlier ones where they overlap.
    LinhaTexto &coloca(int coluna, const QString &texto, int largura = -1, Qt::Alignment alinhamento = Qt::AlignLeft);
    QString texto() const; // without trailing blanks
    operator QString() const { return texto(); }

private:
    QString m_texto;
};

// The printer's text: Windows-1252, characters it cannot hold become "?".
QByteArray paraWindows1252(const QString &texto);

class RelatorioTexto {
public:
    int largura = 80;              // characters; longer lines are cut
    int linhasPorPagina = 0;       // page length in lines; 0 = one endless page
    bool condensado = false;       // SI before the text, DC2 after it
    bool saltoComFormFeed = false; // a full page ends with FF instead of blank lines up to its length
    QString finalDeLinha = QStringLiteral("\r\n");
    // Lines at the top of every page (page numbers start at 1).
    std::function<QStringList(int pagina)> cabecalho;
    // Lines after the last detail line, kept together on one page.
    QStringList rodape;

    void adiciona(const QString &linha) { m_corpo << linha; }
    void adiciona(const QStringList &linhas) { m_corpo << linhas; }
    const QStringList &corpo() const { return m_corpo; }

    // The laid-out pages, every line cut to `largura`.
    std::vector<QStringList> paginas() const;
    // Every line of every page in order, for the text preview.
    QStringList linhas() const;
    // What goes to the printer.
    QByteArray bytes() const;
    // Sends bytes() to the raw printer. False, with the reason in `erro`,
    // when the printer cannot be written.
    bool imprime(QString *erro = nullptr) const;

private:
    QStringList m_corpo;
};

} // namespace Relatorio
