/*
 * Types impossible numbers into the numeric fields of each registered screen and collects what
 * goes wrong as text, without failing a test itself. percorreTelas() swaps in a dialog provider
 * that records messages, then opens the screens one at a time. For each field it takes a
 * fotografia() of the database, types each value, presses Enter and Tab, and checks the message,
 * the text left and the validator. A second fotografia() shows whether anything was written. The
 * former provider is put back at the end.
 */
#include "support/PasseioNumerico.h"

#include "core/Dialogs.h"
#include "ui/CampoNumerico.h"
#include "ui/program/RegistroTelas.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>

namespace PasseioNumerico {

QStringList arquivosSob(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(pasta).relativeFilePath(it.next());
    // Directory iteration promises no order, so two lists can be compared only once sorted.
    r.sort();
    return r;
}
namespace {

// Keeps every text shown; questions are answered "no", prompts cancelled,
// so opening a screen changes nothing by itself.
class Caixas : public Dialogs::Provider {
public:
    void show(Dialogs::Kind, const QString &, const QString &text, QWidget *) override { textos << text; }
    bool ask(const QString &, const QString &text, bool, QWidget *) override
    {
        textos << text;
        return false;
    }
    // The caller's text argument is left untouched and only the label is recorded.
    bool askText(const QString &, const QString &label, QString &, bool, QWidget *) override
    {
        textos << label;
        return false;
    }
    QStringList textos;
};

// Falls back to the class name, so a field without an object name can still be told in the report.
QString nomeDe(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

} // namespace

const QStringList &Impossiveis()
{
    static const QStringList v{QStringLiteral("1e308"), QStringLiteral("inf"), QStringLiteral("nan"),
                               QStringLiteral("-5"), QStringLiteral("a2")};
    return v;
}

QString fotografia(QSqlDatabase db)
{
    QStringList tabelas;
    {
        QSqlQuery q(db);
        // User tables only: system relations and views are filtered out, and TRIM removes the
        // padding of the name column.
        q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                              "AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
        while (q.next())
            tabelas << q.value(0).toString();
    }
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString &t : tabelas) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(t)))
            continue;
        QStringList linhas;
        while (q.next()) {
            QStringList l;
            for (int i = 0; i < q.record().count(); ++i)
                l << q.value(i).toString();
            // The separator keeps column borders visible: "ab", "c" and "a", "bc" would otherwise
            // give the same line.
            linhas << l.join(QLatin1Char('\x1f'));
        }
        // The SELECT has no ORDER BY, so the lines are sorted to keep a mere change of reading
        // order from looking like a write.
        linhas.sort();
        h.addData((t + QLatin1Char('\n') + linhas.join(QLatin1Char('\n'))).toUtf8());
    }
    return QString::fromLatin1(h.result().toHex());
}

QList<QLineEdit *> camposNumericos(QWidget *tela)
{
    return CampoNumerico::campos(tela);
}

// An edit without a validator drops out here too, since qobject_cast gives null for a null
// pointer.
QList<QLineEdit *> outrosNumericos(QWidget *tela)
{
    QList<QLineEdit *> r;
    for (QLineEdit *e : tela->findChildren<QLineEdit *>())
        if (!CampoNumerico::gerenciado(e)
            && (qobject_cast<const QIntValidator *>(e->validator())
                || qobject_cast<const QDoubleValidator *>(e->validator())))
            r << e;
    return r;
}

Relatorio percorreTelas(QSqlDatabase db, QWidget *pai)
{
    Relatorio rel;
    auto caixas = std::make_shared<Caixas>();
    const std::shared_ptr<Dialogs::Provider> antes = Dialogs::setProvider(caixas);
    // A window a screen opens modally on its own (a picker, a question of its
    // own) is closed, so the walk goes on.
    QTimer vigia;
    // The timer also fires inside the nested event loop of an exec(), which is what lets it close
    // a dialog that would otherwise hold up the walk.
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget())
            m->close();
    });
    vigia.start();
    for (const QString &classe : RegistroTelas::classes()) {
        // QPointer turns null if the screen is deleted during the walk, so the cleanup below does
        // not delete it twice.
        QPointer<QWidget> tela = RegistroTelas::cria(classe, pai);
        if (!tela)
            continue;
        rel.telas << classe;
        // Closing the screen must not free it, as the walk still uses its fields and deletes it
        // itself.
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        tela->show();
        QApplication::processEvents();
        for (QLineEdit *e : outrosNumericos(tela))
            rel.semVerificacao << classe + QLatin1Char('/') + nomeDe(e);
        for (QLineEdit *e : camposNumericos(tela)) {
            const QString campo = classe + QLatin1Char('/') + nomeDe(e);
            ++rel.campos;
            // A field locked while browsing is opened for typing, as the
            // screen's edit mode would.
            const bool habilitado = e->isEnabled(), leitura = e->isReadOnly();
            // Unlocked before the focus is given, so that a field found read-only afterwards was
            // locked by the screen's own focus handling.
            e->setEnabled(true);
            e->setReadOnly(false);
            // A field the screen itself locks as it takes the focus (the
            // sale line's price outside a line) takes no typing at all.
            e->setFocus();
            QApplication::processEvents();
            if (e->isReadOnly()) {
                --rel.campos;
                e->setReadOnly(leitura);
                e->setEnabled(habilitado);
                continue;
            }
            const QString original = e->text();
            // Taken after the focus events and compared once all the values were tried, so a
            // change is reported for the field and not for one value.
            const QString antesDoCampo = fotografia(db);
            for (const QString &impossivel : Impossiveis()) {
                // What the field lets the user type of it (a rate of four
                // characters takes "1e30").
                const QString valor = impossivel.left(e->maxLength());
                e->setFocus();
                e->clear();
                QTest::keyClicks(e, valor);
                // The value is typed once for both keys: Tab acts on the text Enter left behind,
                // so a field that clears or rewrites it on Enter is caught.
                for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Tab}) {
                    // Emptied before each key, so the count below belongs to that key alone.
                    caixas->textos.clear();
                    QTest::keyClick(e, tecla);
                    QApplication::processEvents();
                    const QString onde = campo + QStringLiteral(": ") + valor
                                         + (tecla == Qt::Key_Return ? QStringLiteral(" Enter") : QStringLiteral(" Tab"));
                    // Exactly one message is expected: none means a silent refusal or acceptance,
                    // and two mean the user is told twice. The quoted value is checked only when
                    // there is one message, and not for "-5".
                    if (caixas->textos.size() != 1)
                        rel.falhas << onde + QStringLiteral(": %1 mensagens (%2)").arg(caixas->textos.size())
                                                 .arg(caixas->textos.join(QStringLiteral(" | ")));
                    // (a field that upper-cases what is typed quotes it so)
                    else if (!caixas->textos.first().contains(valor.trimmed(), Qt::CaseInsensitive)
                             && valor != QLatin1String("-5"))
                        rel.falhas << onde + QStringLiteral(": a mensagem não cita o valor: ") + caixas->textos.first();
                    if (e->text().compare(valor, Qt::CaseInsensitive) != 0)
                        rel.falhas << onde + QStringLiteral(": o campo mostra \"%1\"").arg(e->text());
                    // The validator must still reject the text, whatever message was shown.
                    if (e->hasAcceptableInput())
                        rel.falhas << onde + QStringLiteral(": aceito");
                }
            }
            if (fotografia(db) != antesDoCampo)
                rel.falhas << campo + QStringLiteral(": o banco mudou");
            // The text goes back before the locks, leaving the field as it was found for the ones
            // walked after it.
            e->setText(original);
            e->setReadOnly(leitura);
            e->setEnabled(habilitado);
        }
        if (tela) {
            tela->hide();
            delete tela.data();
        }
        // Lets events still pending from this screen run before the next one opens, while the
        // recording provider is in place.
        QApplication::processEvents();
    }
    Dialogs::setProvider(antes);
    return rel;
}

} // namespace PasseioNumerico
