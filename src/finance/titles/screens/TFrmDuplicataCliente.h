#pragma once
// "Duplicatas Contas a Receber": the client receivables of one sale (its
// key handed in as the property "CodVendaDuplicata" by the opener, the
// sale screen or the pre-sale closing). "&Novo" splits the sale into the
// plan's monthly instalments with their bank slips
// (finance/titles/logic/DuplicatasCliente), at once on opening when the
// plan says so; "&Baixar" opens the settlement after the check of today's
// till; four buttons print the sale's open titles. Every button asks a
// grant of the screen's own catalogue rows (screen TelaDuplicataCliente).
#include "finance/titles/logic/Titulos.h"
#include "finance/titles/screens/TelaTitulo.h"

#include <QList>

class TFrmDuplicataCliente : public TelaTituloDe<Titulos::Titulo> {
    Q_OBJECT
public:
    // The screen's code in the catalogue and its buttons' tags.
    static constexpr int TelaDuplicataCliente = 63;
    enum Botao { Novo = 2, Gravar = 3, Editar = 4, Excluir = 7, Baixar = 8, Boleto = 9, Carne = 10, Carteira = 11,
                 Recibo = 12 };

    explicit TFrmDuplicataCliente(QWidget *parent = nullptr);

    QLineEdit *DBEdit1, *DBEdit2, *DBEditCliente, *DBEdit3, *DBEdit4, *DBEdit5;
    QPushButton *BtnBoleto, *BitBtnCarnet, *BitBtn1, *BitBtn2;

    void BtnNovoClick() override;
    void BtnGerarParcelaClick() override;
    void BtnGravarClick() override;
    void BtnEditarClick() override;
    void BtnExcluirClick() override;
    void BtnBaixarClick() override;
    void BtnBoletoClick();
    void BitBtnCarnetClick();
    void BitBtn1Click();
    void BitBtn2Click();

    int codVenda() const { return m_documento; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QList<Titulos::Titulo> leTitulos() override;
    QStringList linhaDaGrade(const Titulos::Titulo &t) const override;
    int codigoDe(const Titulos::Titulo &t) const override { return t.codigo; }
    void mostraTitulo() override;

private:
    void montaTela();
    bool coleta();
    void gera(bool comPagamentoDigitado);
    void imprime(int botao, int tipo);

    bool m_geradaAoAbrir = false;
};
