#pragma once
// The client register's "Foto" page: the client's picture (column FOTO of
// the row shown) and its buttons "&Adicionar" (a picture file), "&Remover"
// and "&Colar" (the clipboard's picture, kept in the row being edited until
// it is saved).
#include <QVariant>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class TabelaDados;

class PaginaFotoCliente : public QWidget {
    Q_OBJECT
public:
    // `permitido` answers whether the user may use the button of that tag.
    PaginaFotoCliente(TabelaDados &tabela, std::function<bool(int)> permitido, QWidget *parent);

    QLabel *DBImage1;
    QPushButton *BtnAdicionarFoto, *BtnRemoverFoto, *BtnColarFoto;

    // The picture of the row shown.
    void mostra();
    // Puts `dados` (a picture file's bytes, or null to remove it) into the
    // current client: saved with the row being edited, else at once. False
    // (with the reason shown) when it could not be saved.
    bool grava(const QVariant &dados);

    void BtnAdicionarFotoClick();
    void BtnRemoverFotoClick();
    void BtnColarFotoClick();

private:
    bool pode(QPushButton *botao);

    TabelaDados &m_tabela;
    std::function<bool(int)> m_permitido;
};
