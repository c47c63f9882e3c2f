// The file dialogs behind EscolhaArquivo: the export's save dialog, whose
// name gets the extension of the format chosen in it.
#include "core/EscolhaArquivo.h"
#include "ui/program/ProvedoresPadrao.h"

#include <gtest/gtest.h>

namespace {

const QString Formatos = QStringLiteral("Arquivo PDF|*.pdf|Página HTML|*.html;*.htm|Texto|*.txt");

TEST(EscolhaArquivoFormato, ANameWithoutAFormatsExtensionTakesTheChosenFormats)
{
    struct Caso {
        const char *digitado, *filtroEscolhido, *esperado;
    } casos[] = {
        {"/tmp/relatorio", "Página HTML (*.html *.htm)", "/tmp/relatorio.html"},
        {"/tmp/relatorio", "Texto (*.txt)", "/tmp/relatorio.txt"},
        {"/tmp/relatorio.htm", "Arquivo PDF (*.pdf)", "/tmp/relatorio.htm"},
        {"/tmp/relatorio.TXT", "Arquivo PDF (*.pdf)", "/tmp/relatorio.TXT"},
        {"/tmp/relatorio.xls", "Texto (*.txt)", "/tmp/relatorio.xls.txt"},
        {"/tmp/relatorio", "", "/tmp/relatorio.pdf"}, // no filter reported: the first format
        {"", "Texto (*.txt)", ""},                    // cancelled
    };
    QString filtroOferecido, titulo;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        EscolhaArquivo::setPadrao({}, [&](QWidget *, const QString &filtro, const QString &, const QString &t,
                                          QString *escolhido) {
            filtroOferecido = filtro;
            titulo = t;
            if (escolhido)
                *escolhido = QString::fromUtf8(c.filtroEscolhido);
            return QString::fromUtf8(c.digitado);
        });
        EXPECT_EQ(EscolhaArquivo::salvarNoFormato(nullptr, Formatos, QStringLiteral("Exportar relatório")),
                  QString::fromUtf8(c.esperado));
        EXPECT_EQ(filtroOferecido, Formatos);
        EXPECT_EQ(titulo, QStringLiteral("Exportar relatório"));
    }
    // The plain save dialog keeps the name as typed, under the window
    // system's own caption.
    EscolhaArquivo::setPadrao({}, [&](QWidget *, const QString &, const QString &, const QString &t, QString *escolhido) {
        titulo = t;
        if (escolhido)
            *escolhido = QStringLiteral("Texto (*.txt)");
        return QStringLiteral("/tmp/relatorio");
    });
    EXPECT_EQ(EscolhaArquivo::salvar(nullptr, Formatos), QStringLiteral("/tmp/relatorio"));
    EXPECT_EQ(titulo, QString());

    // A test's chooser names the file whole.
    EscolhaArquivo::setEscolhedor([](QWidget *, const QString &, const QString &) { return QStringLiteral("/tmp/x.xls"); });
    EXPECT_EQ(EscolhaArquivo::salvarNoFormato(nullptr, Formatos, QString()), QStringLiteral("/tmp/x.xls"));
    EscolhaArquivo::setEscolhedor({});
    Ui::instalaProvedoresPadrao(); // the window system's dialogs again
}

} // namespace
