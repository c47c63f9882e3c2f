/*
 * Keeps a process-wide map from class name to factory and opens screens through it. Registering or
 * removing a name calls the listeners added by aoMudar, so they can refresh what depends on the
 * list. abre builds a form with cria, runs it modally in one of three ways, then frees it unless
 * the form is marked to be kept.
 */
#include "ui/program/RegistroTelas.h"

#include "ui/program/AbreTelaComPermissao.h"

#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

namespace RegistroTelas {
namespace {

QHash<QString, Fabrica> &telas()
{
    // Built on first use, so a registration made during static initialisation finds it ready.
    static QHash<QString, Fabrica> t;
    return t;
}

QMap<int, std::function<void()>> &avisos()
{
    static QMap<int, std::function<void()>> a;
    return a;
}

void avisa()
{
    // Walks a copy, so a listener may call aoMudar or esquece while it runs. One added meanwhile
    // waits for the next change; one removed meanwhile still gets this call.
    const auto copia = avisos();
    for (const auto &aviso : copia)
        aviso();
}

} // namespace

void registra(const QString &classe, Fabrica fabrica)
{
    // A name registered twice keeps the last factory, which is how a test replaces a screen.
    telas().insert(classe, std::move(fabrica));
    avisa();
}

QStringList classes()
{
    // QHash has no stable order, hence the sort.
    QStringList l = telas().keys();
    l.sort();
    return l;
}

void remove(const QString &classe)
{
    telas().remove(classe);
    avisa();
}

bool registrada(const QString &classe)
{
    return telas().contains(classe);
}

QStringList registradas()
{
    QStringList l = telas().keys();
    l.sort();
    return l;
}

QWidget *cria(const QString &classe, QWidget *parent)
{
    // An unknown name yields an empty std::function, which tests false and gives null.
    const Fabrica fabrica = telas().value(classe);
    return fabrica ? fabrica(parent) : nullptr;
}

int aoMudar(std::function<void()> aviso)
{
    static int proximo = 0;
    // Handles start at 1 and are not reused, so 0 never names a listener.
    avisos().insert(++proximo, std::move(aviso));
    return proximo;
}

void esquece(int handle)
{
    avisos().remove(handle);
}

bool abre(const QString &classe, QWidget *parent, bool comPermissao, const std::function<void(QWidget *)> &prepara,
          const std::function<void(QWidget *)> &depois)
{
    // QPointer turns null if the form is destroyed while open; each later use tests it again, so
    // depois and the delete are then skipped.
    QPointer<QWidget> form = cria(classe, parent);
    if (!form)
        return false;
    if (prepara)
        prepara(form);
    bool aberta = true;
    if (comPermissao) {
        aberta = AbreTelaComPermissao(form);
    } else if (auto *dialogo = qobject_cast<QDialog *>(form.data())) {
        dialogo->exec();
    } else {
        // A plain widget: shown modally until it closes.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        QEventLoop loop;
        QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        while (form && form->isVisible())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (form && depois)
        depois(form);
    // A kept instance (ui/program/FormularioUnico.h) stays for the next opener.
    if (form && !form->property("formularioUnico").toBool())
        delete form;
    return aberta;
}

} // namespace RegistroTelas
