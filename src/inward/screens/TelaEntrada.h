#pragma once
// What the files of the goods-inward screen share: its fixed texts and the
// small conversions between its widgets and the note's values.
#include "core/Dialogs.h"
#include "core/Dinheiro.h"
#include "core/Recusa.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QVariant>

namespace TelaEntrada {

// The screen's code for the user's grants.
inline constexpr int Codigo = 17;

inline const QString GraveAntes = QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!");
inline const QString DicaFornecedor = QStringLiteral("Para localizar fornecedor pressione F8");
inline const QString DicaProduto = QStringLiteral("Para localizar produto pressione F8");
inline const QString DicaSerie = QStringLiteral("Número de série da N.F., padrão 2 caracteres.");
inline const QString DicaModelo = QStringLiteral("Número de Modelo da N.F., padrão 3 caracteres.");

inline QLocale br()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

inline QString dinheiro(double v)
{
    return Dinheiro::textoDe(v);
}

// `w` focused after the focus change in progress, its text selected: a
// field the focus comes back to after a refusal takes what is typed (or
// scanned) next in place of what it held.
inline void foca(QWidget *w)
{
    QTimer::singleShot(0, w, [w] {
        w->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
    });
}

// A refusal shown as an error, as this screen has always shown what stops
// a deletion.
inline void mostraComoErro(Recusa r, QWidget *parent)
{
    r.tipo = Dialogs::Kind::Error;
    Tela::mostra(r, parent);
}

inline bool vazio(QComboBox *c)
{
    return c->currentIndex() < 0 || !c->currentData().isValid() || c->currentData().isNull();
}

inline void selecionaDado(QComboBox *c, const QVariant &v)
{
    c->setCurrentIndex(v.isNull() || !v.isValid() ? -1 : c->findData(v.toString()));
}

} // namespace TelaEntrada
