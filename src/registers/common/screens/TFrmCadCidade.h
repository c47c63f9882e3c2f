#pragma once
// Cities (CIDADES): the municipal code typed by hand and unique, name and
// state required; a search page by initials whose list "&Primeiro" and
// "&Ultimo" follow, and a search by municipal code.
#include "ui/register/TFrmCadastroComPesquisa.h"

class TFrmCadCidade : public TFrmCadastroComPesquisa {
    Q_OBJECT
public:
    explicit TFrmCadCidade(QWidget *parent = nullptr);

    // True when another city already has the municipal code `codigo`
    // (`seguencia`: the city being saved, not counted).
    static bool codigoEmUso(const QString &codigo, const QVariant &seguencia);

protected:
    void editaRegistro() override;
    void navega(QObject *clicado) override;
    void pesquisa(const QString &digitado) override;
    void listaAoAbrir() override;
    void listaAoVoltar() override;
    bool localizaCodigo(const QString &digitado) override;

private:
    bool verificaCodigo(bool gravando);
};
