#pragma once
// The sale screen (screen 20): every sale document of the back office
// (quotation, pre-sale, delivery note, invoice) with its header above the
// grid of its lines. The document is held on the document base
// (ui/TFrmDocumentoBase.h) as the sale's definition
// (sales/document/logic/DocumentoVenda.h) and written only through the sale's
// operations (GravaItens, GravaVenda), so the rules live in sales/logic.
//
// Browse state (fields locked) -> "&Novo F12" (a new key, the defaults of a
// new document, nothing stored yet) or "E&ditar" -> the header's checks as
// the user leaves each field -> "&Gravar F2" -> browse. Searches, navigation
// and "&Proposta" refuse to run while a document is being inserted or edited.
//
// The point of sale's sale entry derives from this class: the commands and
// the points where it differs are virtual (cabecalhoNovo, aceitaTransacao,
// the commands' Click handlers).
#include "sales/document/logic/DocumentoVenda.h"
#include "ui/TFrmDocumentoBase.h"

#include <memory>
#include <optional>

namespace Venda {
struct ResultadoLinha;
class EdicaoVenda;
}
struct Recusa;

class QAction;
class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class PainelCabecalhoVenda;
class PainelItensVenda;
class PainelTotaisVenda;

class TFrmOrcamento : public TFrmDocumentoBase {
    Q_OBJECT
    friend class PainelCabecalhoVenda;
    friend class PainelItensVenda;
    friend class PainelTotaisVenda;

public:
    static constexpr int CodigoTela = 20;
    static inline const QString GraveAntes =
        QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!");

    explicit TFrmOrcamento(QWidget *parent = nullptr);
    ~TFrmOrcamento() override;

    // Puts a stored document on the screen in browse state (false when it
    // cannot be read).
    bool abreVenda(int codigo);
    int codOrcamento() const;
    bool inserindo() const { return m_inserindo; }
    bool editando() const { return m_inserindo || m_editando; }
    // Whether closing asks "Gravar alterações da nota?": a document with
    // lines, being edited and changed, or new (its lines posted).
    bool temAlteracoes() const;
    // The document as typed values.
    Venda::DocumentoVenda venda() const;

    // The screen state kept between events (see the header fields).
    QString EstoqueTransacao, EstoqueTransacaoAnterior, CodTransacao, CodTransacaoAnterior, SiglaTransacao,
        PrecoTransacao, EmitenteTransacao;
    int QtdItensTransacao = 0;
    double FatorPlano = 1, FatorCabecalho = 0, FatorEscolhido = 0;
    QString NumeroPreVendaProposto, NumeroNotaProposto;

    // Header
    QLineEdit *DBEdit2, *DBEdit3, *DBEditCli, *DBEditCodVendedor, *DBEdit5, *DBEdit6, *DBEdit33, *DBEdit11,
        *DBEditCFOP, *DBEditEntradaSaida, *DBEditVenc, *DBEdit34, *DBEdit39, *DBEHora, *DBEdit12;
    QLineEdit *DBLookupCliente; // the client's name (F8 searches)
    QComboBox *DBLookupVendedor, *DBLookupComboBox3, *DBLookupComboBox4, *DBLookupComboBox1, *DBLookupFilial,
        *DBLookupComboBox5, *DBLookupTransPortadora, *DBComboBox1;
    QLabel *LblCliente, *LblNomeCliente, *LblVendedor, *LblCodVendedor, *LblCFOP, *LblEntradaSaida,
        *LblTransportadora;
    // Totals
    QLineEdit *DBEdit10, *DBEdit25, *DBEdit26;
    QLabel *LabelDESC;
    // Lines (the line fields and their buttons)
    QGroupBox *GroupBox2;
    QPushButton *BtnLancaItem, *BtnDevolveItem, *BtnLancaItens;
    // Lines: the line being entered (PainelItensVenda.h). The bar code,
    // quantity, description, unit price, line total, ICMS, IPI and line CFOP
    // (the last three for invoices), the colour (PARAMETROS.COR_VENDA "SIM"),
    // the count of lines and the transaction's limit; the grid's pop-up.
    QLineEdit *DBEdit19, *DBEdit18, *DBEdit20, *DBEdit21, *DBEdit22, *DBEdit1, *DBEdit30, *DBEditCFOPITEM, *DBEdit31,
        *DBEdit32;
    QComboBox *DBComboBoxCor;
    QAction *ExcluirItem;
    bool linhaEmInsercao() const;
    // The sale being edited: the line being entered, its checks, posting and
    // the save (sales/document/logic/EdicaoVenda.h); this screen shows it.
    Venda::EdicaoVenda &edicao() { return *m_edicao; }
    void PesquisaProdutoVenda(); // F8 in the bar code
    // The view's parts: the header, the lines (the line being entered and
    // the grid) and the totals with the instalment panel. The pointers to
    // their controls above and below point into them.
    PainelCabecalhoVenda *CabecalhoVenda = nullptr;
    PainelItensVenda *Itens = nullptr;
    PainelTotaisVenda *Totais = nullptr;
    // Commands
    QPushButton *BtnEditar, *BtnExcluir, *BtnImprimir, *BitBtn12, *BitBtn11, *BTNPREVENDA, *BtnGerarParc, *BtnVenda,
        *BtnCliente, *BtnLocalizaVendasNaoPaga, *BtnOBS, *BtnProdutos, *BtnProposta, *BtnPrimeiro, *BtnAnterior,
        *BtnProximo, *BtnUltimo;
    QWidget *BarraNavegacao;
    // NF-e text: the button under its caption
    QLabel *LblEmissaoNota;
    QPushButton *ImageNFETXT;
    QGroupBox *GroupBoxObs;
    QPlainTextEdit *DBMemo1;
    QPushButton *BitBtn14;
    QLabel *PanelMensagem;
    QProgressBar *ProgressBar1 = nullptr; // the save's progress, beside the message line
    QWidget *Conteudo = nullptr;          // the screen under the instalment panel

    // The commands, as the buttons and keys run them.
    virtual void BtnNovoClick();
    virtual void BtnEditarClick();
    virtual void BtnGravarClick();
    virtual void BtnExcluirClick();
    virtual void BtnImprimirClick(); // F5: the invoice form (TFrmOrcamentoImpressao.cpp)
    virtual void BtnGerarParcClick();
    virtual void BtnLancaItemClick();
    virtual void BtnDevolveItemClick();
    void BtnFecharClick();
    void BitBtn12Click(); // "Lista por Controle F3"
    void BitBtn11Click(); // "Lista Documento F6"
    void BTNPREVENDAClick(); // "Lista Pré Venda  F11"
    void PesquisaVendasNaoPagas();
    void PesquisaCliente();
    void BtnOBSClick();
    void BtnPropostaClick();
    void ImageNFETXTClick(); // the NF-e text of the saved invoice
    // Prints the document shown when its transaction is an invoice ("NF"),
    // in the mode ModoImpressaoNota: "N" asks and prints, empty only
    // prepares. Under the print button's grant.
    void ImprimeVenda();
    QString ModoImpressaoNota;
    void navega(QPushButton *botao);

    // Saving: the down payment, the header discount, the instalment panel
    // and the down payment's receipt (TFrmOrcamentoGravacao.cpp).
    QLineEdit *DBEdit35 = nullptr; // ENTRADA, in the totals under the lines
    QWidget *Panel3 = nullptr;     // the instalment panel ("Parcela F7")
    QLabel *Label50 = nullptr, *Label19 = nullptr;
    QLineEdit *DBEdit17 = nullptr, *DBEdit9 = nullptr, *DBEdit23 = nullptr, *DBEditEntrada = nullptr,
              *DBEdit27 = nullptr, *DBEdit36 = nullptr, *DBEdit37 = nullptr, *DBEdit38 = nullptr;
    QComboBox *DBLookupComboBox2 = nullptr, *DBLookupComboBox6 = nullptr, *DBLookupComboBox7 = nullptr,
              *DBLookupComboBox8 = nullptr;
    QPushButton *BtnParcFechar = nullptr, *BitBtn2 = nullptr, *BitBtn5 = nullptr, *BtnVisualizarParcela = nullptr;
    void DBEdit25Exit();
    void DBEdit35Exit();
    void BtnParcFecharClick();
    void BitBtn2Click(); // "&Recibo Entrada"
    void BitBtn5Click(); // "Financeiro" (Alt+A)
    void BtnVisualizarParcelaClick(); // "&Visualizar c/ parcela": the page print with the instalments
    QStringList MontaReciboEntrada();

protected:
    // The header of a new document with key `codigo`.
    virtual Venda::Cabecalho cabecalhoNovo(int codigo, const Venda::Ambiente &a);
    // Whether this screen takes documents of transaction `t`; refuses with
    // its own message (the back office leaves coupons to the point of sale).
    virtual bool aceitaTransacao(const Venda::Transacao &t);

    QVariantMap novoDocumento() override { return m_novo; }
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override; // Saving: the instalment panel fills the screen

    // The header column `coluna` set to `valor` (and shown).
    void define(const QString &coluna, const QVariant &valor);
    void bloqueia();
    void libera();
    void foca(QWidget *w);
    bool recusaEmEdicao(QWidget *foco);
    void mostraVenda();

private:
    void montaTela();
    void marcaFoco(QComboBox *lista, bool comFoco);
    void aparenciaLeitura(QLineEdit *e);
    void pesquisaPorNumero(int campo, const QString &prompt, const QString &naoAchou);
    void abreCadastro(const QString &classe, int tag, bool comPermissao);
    void abreInadimplentes(int cliente);
    bool fecha();

    void mostraRecusa(const Recusa &r);

    std::unique_ptr<Venda::EdicaoVenda> m_edicao;
    QVariantMap m_novo;
    bool m_inserindo = false;
    bool m_editando = false;
    bool m_mostrada = false;
    bool m_fechando = false;
    bool m_saindo = false;
};
