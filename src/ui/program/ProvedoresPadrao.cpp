/*
 * Connects the hooks that the core modules offer for messages, files, printers and addresses to
 * Qt's own dialogs and services, and loads Portuguese texts for Qt. instalaProvedoresPadrao hands
 * over the implementations, and the core modules can then use them without depending on widgets.
 * Message and question boxes go through caixaDeTexto, so they treat text alike.
 * carregaTraducoesPadrao stands apart from this and needs the application object, which owns the
 * translators.
 */
#include "ui/program/ProvedoresPadrao.h"

#include "core/AbreEndereco.h"
#include "core/ConfirmaOkCancela.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/EscolhaImpressora.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>

#include <algorithm>

namespace Dialogs {

namespace {

// The programs' messages are plain text: a "<S>" or "<ENTER>" in them is
// shown as typed (never read as a rich-text tag), and a carriage return,
// the messages' own line break, ends the line as a line feed does.
int caixaDeTexto(QMessageBox::Icon icone, const QString &titulo, const QString &texto,
                 QMessageBox::StandardButtons botoes, QMessageBox::StandardButton padrao, QWidget *parent)
{
    QString linhas = texto;
    // The pair goes first: replacing single returns before it would turn one line break into two.
    linhas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    linhas.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Built without text, so that the plain format is in force before any text is set.
    QMessageBox caixa(icone, titulo, QString(), botoes, parent);
    caixa.setTextFormat(Qt::PlainText);
    caixa.setText(linhas);
    caixa.setDefaultButton(padrao);
    return caixa.exec();
}

} // namespace

class CaixasPadrao final : public Provider {
public:
    void show(Kind kind, const QString &title, const QString &text, QWidget *parent) override
    {
        // Kinds other than warning and error get the information icon.
        const QMessageBox::Icon icone = kind == Kind::Warning ? QMessageBox::Warning
                                        : kind == Kind::Error ? QMessageBox::Critical
                                                              : QMessageBox::Information;
        caixaDeTexto(icone, title, text, QMessageBox::Ok, QMessageBox::Ok, parent);
    }
    bool ask(const QString &title, const QString &text, bool defaultYes, QWidget *parent) override
    {
        // Closing the box or pressing Escape counts as No, whichever button is the default.
        return caixaDeTexto(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                            defaultYes ? QMessageBox::Yes : QMessageBox::No, parent)
               == QMessageBox::Yes;
    }
    bool confirmOkCancel(const QString &title, const QString &text, QWidget *parent) override
    {
        // Shares the function with callers that use it directly, so both get the same box.
        return Ui::caixaOkCancela(title, text, parent);
    }
    bool askText(const QString &title, const QString &label, QString &value, bool password,
                 QWidget *parent) override
    {
        // `value` is the text offered at first and changes only on OK. An empty text confirmed
        // with OK still returns true, so the caller must check for it if it matters.
        bool ok = false;
        QString typed = QInputDialog::getText(parent, title, label,
                                              password ? QLineEdit::Password : QLineEdit::Normal,
                                              value, &ok);
        if (ok)
            value = typed;
        return ok;
    }
};

} // namespace Dialogs

namespace Ui {

bool caixaOkCancela(const QString &titulo, const QString &texto, QWidget *parent)
{
    // Only the OK button gives true; closing the box counts as Cancel.
    return Dialogs::caixaDeTexto(QMessageBox::Information, titulo, texto, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok, parent)
           == QMessageBox::Ok;
}

void instalaProvedoresPadrao()
{
    Dialogs::setStandardProvider(std::make_shared<Dialogs::CaixasPadrao>());
    // Both functions return an empty name when the user cancels. The saving one also reports the
    // filter chosen through `escolhido`, in the form that filtroQt produced.
    EscolhaArquivo::setPadrao(
        [](QWidget *parent, const QString &filtro, const QString &pasta) {
            return QFileDialog::getOpenFileName(parent, QString(), pasta, EscolhaArquivo::filtroQt(filtro));
        },
        [](QWidget *parent, const QString &filtro, const QString &pasta, const QString &titulo, QString *escolhido) {
            return QFileDialog::getSaveFileName(parent, titulo, pasta, EscolhaArquivo::filtroQt(filtro), escolhido);
        });
    EscolhaImpressora::setPadrao([](QWidget *parent, QPrinter &printer, int paginas) {
        // The dialog works on the caller's printer, so the choices accepted by the user are there
        // when this returns true.
        QPrintDialog dialogo(&printer, parent);
        dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // A count of 0 or less still has to give a valid range, so it becomes 1 to 1; 12 pages
        // give 1 to 12.
        dialogo.setMinMax(1, std::max(1, paginas));
        return dialogo.exec() == QDialog::Accepted;
    });
    AbreEndereco::setPadrao([](const QUrl &endereco) { return QDesktopServices::openUrl(endereco); });
}

namespace {

// Texts that Qt's own Portuguese file lacks: the file dialog's type column
// ("Folder") comes from the icon provider, whose texts it does not carry.
class TraducoesComplementares final : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Matches the exact English source text within the two icon provider contexts. A null string
    // means no translation here, and Qt goes on to the next translator and at last to the source
    // text.
    QString translate(const char *contexto, const char *texto, const char *, int) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0 && qstrcmp(contexto, "QFileIconProvider") != 0)
            return QString();
        static const struct {
            const char *ingles;
            const char *portugues;
        } textos[] = {{"Folder", "Pasta"},     {"File Folder", "Pasta de arquivos"}, {"Drive", "Unidade"},
                      {"File", "Arquivo"},     {"Shortcut", "Atalho"},               {"Alias", "Atalho"},
                      {"Unknown", "Desconhecido"}};
        for (const auto &t : textos)
            if (qstrcmp(texto, t.ingles) == 0)
                return QString::fromUtf8(t.portugues);
        return QString();
    }
    // The base class judges by the data loaded from a file; this one has none and would pass for
    // empty.
    bool isEmpty() const override { return false; }
};

} // namespace

// May be called again: after a success it returns at once, and after a failure it tries Qt's file
// again without installing the complement twice. The complement stays installed even when this
// returns false.
bool carregaTraducoesPadrao()
{
    static QTranslator *traducao = nullptr;
    if (traducao)
        return true;
    static QTranslator *complemento = nullptr;
    if (!complemento) {
        complemento = new TraducoesComplementares(QCoreApplication::instance());
        QCoreApplication::installTranslator(complemento);
    }
    auto *t = new QTranslator(QCoreApplication::instance());
    // Looks for the Brazilian file first and falls back to the general Portuguese one, as
    // qtbase_pt_BR and then qtbase_pt.
    if (!t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    // Qt asks the translator installed last first, so its own file has precedence and the
    // complement answers only for what that file lacks.
    QCoreApplication::installTranslator(t);
    // Remembered only after success; this is what lets a failed load be tried again.
    traducao = t;
    return true;
}

} // namespace Ui
