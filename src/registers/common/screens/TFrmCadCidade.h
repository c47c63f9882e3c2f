#pragma once
// Cities (CIDADES): the municipal code typed by hand and unique, name and
// state required; a search page by initials whose list "&Primeiro" and
// "&Ultimo" follow, and a search by municipal code.
#include "ui/TFrmCadastroBase.h"

class QLineEdit;
class QTabWidget;

class TFrmCadCidade : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmCadCidade(QWidget *parent = nullptr);

    // True when another city already has the municipal code `codigo`
    // (`seguencia`: the city being saved, not counted).
    static bool codigoEmUso(const QString &codigo, const QVariant &seguencia);

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;  // "Voltar"
    QPushButton *BitBtn14; // "&Por Código"

public slots:
    void BitBtn1Click();
    void BitBtn14Click();

protected:
    void novoRegistro() override;
    void editaRegistro() override;
    void localiza() override;
    bool localizaEmEdicao() override;
    void navega(QObject *clicado) override;
    bool podeFechar() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool verificaCodigo(bool gravando);
    void mostraPesquisa();
    ListaPesquisa *IBQyPesquisaTipoCidade;
};
