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

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

class TFrmDuplicataCliente : public QDialog {
    Q_OBJECT
public:
    // The screen's code in the catalogue and its buttons' tags.
    static constexpr int TelaDuplicataCliente = 63;
    enum Botao { Novo = 2, Gravar = 3, Editar = 4, Excluir = 7, Baixar = 8, Boleto = 9, Carne = 10, Carteira = 11,
                 Recibo = 12 };

    explicit TFrmDuplicataCliente(QWidget *parent = nullptr);

    QWidget *Panel4;
    QLineEdit *EditControle, *EditEmissao, *DBEdit1, *DBEdit2, *DBEditCliente, *EditNumBanco, *EditNumCheque,
        *DBEditAgencia, *DBEditCodBarras, *EditVencimento, *EditQuitacao, *EditValor, *EditNumeroDoc, *DBEdit3,
        *DBEdit4, *DBEdit5, *EditHistorico, *EditQtdParcela;
    QComboBox *DBLookupEspecieConta, *DBLookupTipoConta, *DBLookupFornecedor, *DBLookupBanco, *DBLookupCobranca,
        *DBComboTipoDoc, *DBComboSituacao, *DBLookupEspecificacao;
    QPushButton *BtnGerarParcela, *BtnNovo, *BtnGravar, *BtnEditar, *BtnExcluir, *BtnBaixar, *BtnBoleto, *BitBtnCarnet,
        *BitBtn1, *BitBtn2, *BitBtn7;
    QPushButton *BtnPrimeiro, *BtnAnterior, *BtnProximo, *BtnUltimo;
    QTableWidget *DBGrid1;

    void BtnNovoClick();
    void BtnGerarParcelaClick();
    void BtnGravarClick();
    void BtnEditarClick();
    void BtnExcluirClick();
    void BtnBaixarClick();
    void BtnBoletoClick();
    void BitBtnCarnetClick();
    void BitBtn1Click();
    void BitBtn2Click();

    int codVenda() const { return m_venda; }
    bool editando() const { return m_editando; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    void carregaListas();
    void carregaTitulos(int manter = -1);
    void mostra(int indice);
    void mostraTitulo();
    bool coleta();
    void bloqueia();
    void libera();
    void gera(bool comPagamentoDigitado);
    void imprime(int botao, int tipo);

    int m_venda = 0;
    bool m_geradaAoAbrir = false;
    QList<Titulos::Titulo> m_titulos;
    int m_atual = -1;
    Titulos::Titulo m_titulo; // the title on the screen
    bool m_editando = false;
};
