/*
 * Sends synthetic key and mouse events to controls found by object name, and reads back what they
 * show. A missing name is reported by findWidget(), which returns null; type() and click() then do
 * nothing and text() gives an empty string. The functions that send events also process the
 * pending ones before they return, so a test can check the effect at once.
 */
#include "support/Ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest/QTest>

namespace Ui {

QWidget *findWidget(QWidget *root, const QString &name)
{
    // findChild() looks only at descendants, so the root itself is compared first.
    if (root && root->objectName() == name)
        return root;
    QWidget *w = root ? root->findChild<QWidget *>(name) : nullptr;
    if (!w)
        ADD_FAILURE() << "no control named " << name.toStdString();
    return w;
}

void type(QWidget *root, const QString &name, const QString &text)
{
    QWidget *w = findWidget(root, name);
    if (!w)
        return;
    w->setFocus();
    QLineEdit *edit = qobject_cast<QLineEdit *>(w);
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->isEditable())
        edit = combo->lineEdit();
    // The old text is selected and removed with a key, as a user would do it; an empty `text`
    // therefore just clears the field.
    if (edit) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // QTest only knows ASCII keys; other characters arrive as the text of
    // a key event, as a keyboard layout with accents would send them.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    QApplication::processEvents();
}

void click(QWidget *root, const QString &name)
{
    QWidget *w = findWidget(root, name);
    if (!w)
        return;
    // The failure does not stop the function: the click is still sent.
    if (!w->isEnabled())
        ADD_FAILURE() << "control " << name.toStdString() << " is disabled";
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}

void key(QWidget *target, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QApplication::processEvents();
}

QString text(QWidget *root, const QString &name)
{
    QWidget *w = findWidget(root, name);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    // Any other kind of control gives its window title.
    return w ? w->windowTitle() : QString();
}

bool grab(QWidget *widget, const QString &path)
{
    return widget && widget->grab().save(path);
}

} // namespace Ui
