#pragma once
// The till's login: the back office's form (connection, user, password
// against the stored hash, company, the path written back to "Confp.ini",
// the fourth refusal of the run ending the program) with the till's own
// steps: the company of PARAMETROS.NRLOJA chosen at first, the path of the
// MD5 list shown, the Bematech printer prepared when the form shows and
// checked (date, state, serial) at every accepted login, the Dataregis
// driver started on "COM1" when the form closes, and Enter in the password
// logging in at once.
//
// The printer's preparation (with its pause) runs once the form is on the
// screen, so the cashier sees the login at once; its keys wait until the
// preparation is over.
#include "admin/screens/TFrmLogin.h"

class TFrmLoginPdv : public TFrmLogin {
    Q_OBJECT
public:
    explicit TFrmLoginPdv(JanelaPrincipal *principal, QWidget *parent = nullptr);

    QLabel *LblLocalMD5 = nullptr;

protected:
    void aposConectar() override;
    void antesDeEntrar() override;
    bool enterNaSenhaConfirma() const override { return true; }
    void aoFechar() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void preparaImpressora();

    bool m_preparada = false;
};
