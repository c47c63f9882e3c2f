#pragma once
// Drives screens as a user would: controls are found by their names, typed
// into, clicked and given keys; a screen can be saved as a PNG to look at.
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace Ui {

QWidget *findWidget(QWidget *root, const QString &name);

template <class T = QWidget>
T *find(QWidget *root, const QString &name)
{
    QWidget *w = findWidget(root, name);
    T *typed = qobject_cast<T *>(w);
    if (w && !typed)
        ADD_FAILURE() << "control " << name.toStdString() << " has another type";
    return typed;
}

// Focuses the control, clears it (line edits, editable combo boxes) and types
// `text` key by key.
void type(QWidget *root, const QString &name, const QString &text);
void click(QWidget *root, const QString &name);
void key(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Text shown by a line edit, label, button, combo box or text edit.
QString text(QWidget *root, const QString &name);
// Renders the widget at its current size (offscreen) into `path`.
bool grab(QWidget *widget, const QString &path);

} // namespace Ui
