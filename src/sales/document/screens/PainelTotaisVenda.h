#pragma once
// The totals of the sale screen under its lines: sub-total, the header
// discount (a percentage or an amount by PARAMETROS.NAOIMPRIMIR, with its
// limit and the supervisor password), total and the down payment; and the
// instalment panel ("Parcela F7") that shows the saved sale's totals, plan,
// seller and instalments over the whole screen, with the down payment's
// receipt, the receivables and the page print with the instalments. The
// fields are the document's header fields (ui/TFrmDocumentoBase.h campo),
// held by the sale screen's document.
#include <QStringList>
#include <QWidget>

namespace Venda {
class EdicaoVenda;
}

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class FormularioVenda;

// The totals' and the instalment panel's controls, under their objectNames
// (the form shows them too).
struct ControlesTotaisVenda {
    QLineEdit *DBEdit10 = nullptr, *DBEdit25 = nullptr, *DBEdit26 = nullptr; // sub-total, discount, total
    QLabel *LabelDESC = nullptr;
    QLineEdit *DBEdit35 = nullptr; // ENTRADA
    // The instalment panel (a child of the screen, over all of it when open).
    QWidget *Panel3 = nullptr;
    QLabel *Label50 = nullptr, *Label19 = nullptr;
    QLineEdit *DBEdit17 = nullptr, *DBEdit9 = nullptr, *DBEdit23 = nullptr, *DBEditEntrada = nullptr,
              *DBEdit27 = nullptr, *DBEdit36 = nullptr, *DBEdit37 = nullptr, *DBEdit38 = nullptr;
    QComboBox *DBLookupComboBox2 = nullptr, *DBLookupComboBox6 = nullptr, *DBLookupComboBox7 = nullptr,
              *DBLookupComboBox8 = nullptr;
    QPushButton *BtnParcFechar = nullptr, *BitBtn2 = nullptr, *BitBtn5 = nullptr, *BtnVisualizarParcela = nullptr;
};

class PainelTotaisVenda : public QWidget, public ControlesTotaisVenda {
    Q_OBJECT
public:
    PainelTotaisVenda(FormularioVenda &tela, Venda::EdicaoVenda &edicao);

    void DBEdit25Exit();
    void DBEdit35Exit();
    // "Parcela F7": the instalment panel for the saved sale's client.
    void abreParcelas();
    // The instalment panel over the screen, filled from the saved sale.
    void mostraPainel();
    void BtnParcFecharClick();
    void BitBtn2Click(); // "&Recibo Entrada"
    void BitBtn5Click(); // "Financeiro" (Alt+A)
    void BtnVisualizarParcelaClick();
    QStringList MontaReciboEntrada();

private:
    void monta();
    void planoDoPainel(QComboBox *lista);

    FormularioVenda &m_tela;
    Venda::EdicaoVenda &m_edicao;
};
