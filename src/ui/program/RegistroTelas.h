#pragma once
// The screens a program has, by class name. Menus, speed buttons and other
// screens open a screen through here, never by including its class, so that
// a program lists its own screens in one place (apps/vendral2/Telas.cpp)
// and tests stand in for any of them:
//
//     RegistroTelas::registra<TFrmMarcas>();
//     RegistroTelas::abre(QStringLiteral("TFrmCargos"), this);
//
// The class must be a Q_OBJECT widget taking a parent; its "Tag" is its
// screen code.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace RegistroTelas {

using Fabrica = std::function<QWidget *(QWidget *parent)>;

void registra(const QString &classe, Fabrica fabrica);
template <class T>
void registra()
{
    registra(QString::fromLatin1(T::staticMetaObject.className()),
             [](QWidget *parent) -> QWidget * { return new T(parent); });
}
void remove(const QString &classe);
// The classes registered, in name order.
QStringList classes();
bool registrada(const QString &classe);
// The classes registered, in name order.
QStringList registradas();
// A new instance of the screen (null when the class is not registered).
QWidget *cria(const QString &classe, QWidget *parent);

// Called whenever the list changes (the main window enables its items).
// Returns a handle for `esquece`.
int aoMudar(std::function<void()> aviso);
void esquece(int handle);

// Opens a new instance of `classe` modally over `parent`, under the session
// user's grant when `comPermissao`; `prepara` runs before it is shown and
// `depois` after it closed, both with the form. The instance is freed
// afterwards. Returns false when the class is not registered or the grant
// refused it.
bool abre(const QString &classe, QWidget *parent, bool comPermissao = false,
          const std::function<void(QWidget *)> &prepara = {}, const std::function<void(QWidget *)> &depois = {});

} // namespace RegistroTelas
