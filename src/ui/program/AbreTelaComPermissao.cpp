/*
 * Checks the grant for the form's tag, then runs a dialog until it closes or shows another widget
 * application-modal.
 */
#include "ui/program/AbreTelaComPermissao.h"

#include "core/Permissoes.h"

#include <QDialog>
#include <QWidget>

bool AbreTelaComPermissao(QWidget *form)
{
    if (!form || !VerificaPermissaoTela(tagOf(form)))
        return false;
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        dialog->exec();
    } else {
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
    }
    return true;
}

