#pragma once
// The defaulters register (INADIPLENTES), screen 10: the clients who must not
// buy on credit, with the date each entered the list and the reason. The
// client is typed by code or found with F8 (eight client keys);
// "&Consultar" finds listed clients by eight keys; "&Imprimir" lists every
// row with the count. The sale screen opens it through the screen registry
// in its read-only mode, on one client's row:
//
//     RegistroTelas::abre(QStringLiteral("TFrmInadiplentes"), this, false, [codigo](QWidget *f) {
//         QMetaObject::invokeMethod(f, "mostraSomenteConsulta", Q_ARG(int, codigo));
//     });
#include "reports/RelatorioPagina.h"
#include "ui/register/TFrmCadastroBase.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class TFrmInadiplentes : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmInadiplentes(QWidget *parent = nullptr);

    // Read-only use: only navigation, "&Imprimir" and "&Fechar" stay; the
    // register stands on the first row of client `codCliente` (false when
    // the client is not listed: it stands on its first row).
    Q_INVOKABLE bool mostraSomenteConsulta(int codCliente);

    // "Listagem de Inadiplentes": every row with the client's name and the
    // count of rows.
    Relatorio::Definicao listagem() const;

    QLineEdit *DBEdit1, *DBEdit2, *DBEdit3;
    QComboBox *DBLookupComboBox1; // the client's name, kept with DBEdit2
    QPlainTextEdit *DBMemo1;

public slots:
    void Btn_ConsultaClienteClick(); // F8: the client search

protected:
    bool antesDeGravar() override;
    void localiza() override;
    void imprime() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void mostraNomeCliente();
};
