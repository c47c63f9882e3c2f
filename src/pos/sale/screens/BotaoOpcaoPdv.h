#pragma once
// A large button of the till's option dialogs, whose options are numbered
// for the keyboard ("&1 - ..."): named, never the dialog's default button,
// at least `altura` pixels high, its caption `aumento` points larger and
// bold when asked.
#include <QFont>
#include <QPushButton>
#include <QString>

inline QPushButton *botaoOpcaoPdv(QWidget *pai, const char *nome, const QString &texto, const QString &dica,
                                  int altura, int aumento = 0, bool negrito = false)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setAutoDefault(false);
    b->setMinimumHeight(altura);
    if (aumento || negrito) {
        QFont f = b->font();
        f.setPointSize(f.pointSize() + aumento);
        f.setBold(negrito);
        b->setFont(f);
    }
    return b;
}
