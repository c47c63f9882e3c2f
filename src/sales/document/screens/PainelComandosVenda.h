#pragma once
// The command column of the sale screen: "&Novo F12", "&Gravar F2" and
// "&Fechar F9" (the document base's buttons) with the screen's other
// commands, the "<< < > >>" bar, the NF-e text button and the observations.
// It runs the searches (by control, document and pre-sale number, the
// sales not paid), the navigation, the observations, the proposal, the
// registers opened from the screen, the invoice's print ("&Imprimir F5")
// and the NF-e text; the form (FormularioVenda.h) runs editing, deleting,
// saving and the instalment panel from the buttons it connects.
#include <QWidget>

#include <functional>
#include <optional>

namespace Venda {
class EdicaoVenda;
}

class FormularioVenda;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The column's controls, under their objectNames (the form shows them too).
struct ControlesComandosVenda {
    QPushButton *BtnEditar = nullptr, *BtnExcluir = nullptr, *BtnImprimir = nullptr, *BitBtn12 = nullptr,
                *BitBtn11 = nullptr, *BTNPREVENDA = nullptr, *BtnGerarParc = nullptr, *BtnVenda = nullptr,
                *BtnCliente = nullptr, *BtnLocalizaVendasNaoPaga = nullptr, *BtnOBS = nullptr,
                *BtnProdutos = nullptr, *BtnProposta = nullptr, *BtnPrimeiro = nullptr, *BtnAnterior = nullptr,
                *BtnProximo = nullptr, *BtnUltimo = nullptr;
    QWidget *BarraNavegacao = nullptr;
    // NF-e text: the button under its caption
    QLabel *LblEmissaoNota = nullptr;
    QPushButton *ImageNFETXT = nullptr;
    QGroupBox *GroupBoxObs = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QPushButton *BitBtn14 = nullptr;
};

class PainelComandosVenda : public QWidget, public ControlesComandosVenda {
    Q_OBJECT
public:
    // The base's new, save and close buttons take their places in the column.
    PainelComandosVenda(FormularioVenda &tela, Venda::EdicaoVenda &edicao, QPushButton *novo, QPushButton *gravar,
                        QPushButton *fechar);

    void BitBtn12Click(); // "Lista por Controle F3"
    void BitBtn11Click(); // "Lista Documento F6"
    void BTNPREVENDAClick(); // "Lista Pré Venda  F11"
    void PesquisaVendasNaoPagas();
    void BtnOBSClick();
    void BtnPropostaClick();
    void navega(QPushButton *botao);
    // "&Imprimir F5": the invoice form, for invoices only.
    void BtnImprimirClick();
    void ImageNFETXTClick(); // the NF-e text of the saved invoice
    // Prints the document shown when its transaction is an invoice ("NF"),
    // in the mode ModoImpressaoNota: "N" asks and prints, empty only
    // prepares. Under the print button's grant.
    void ImprimeVenda();
    QString ModoImpressaoNota;
    // A build of the screen that prints by its own choice (every acronym at
    // the till) puts its print here; ImprimeVenda then runs it instead.
    std::function<void()> ImprimeVendaDaTela;

private:
    void pesquisaPorNumero(int campo, const QString &prompt, const QString &naoAchou);
    void abreCadastro(const QString &classe, int tag, bool comPermissao);
    std::optional<bool> eNotaFiscal();

    FormularioVenda &m_tela;
    Venda::EdicaoVenda &m_edicao;
};
