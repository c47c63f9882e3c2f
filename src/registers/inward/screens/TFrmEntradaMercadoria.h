#pragma once
// Goods inward (screen 17): a supplier's invoice with its header above the
// grid of its items. A new note is stored at once (key NEXT.CODENTRADA + 1)
// so that items hang under it; each item is launched on its own, together
// with its stock move and the header as typed, in one transaction
// (registers/inward/logic/EntradaMercadoria.h); "&Gravar F2" stores the header.
// Serial-tracked items ask one serial per unit (TFrmSerie).
#include "registers/inward/logic/EntradaMercadoria.h"
#include "registers/inward/logic/FechamentoEntrada.h"
#include "ui/TFrmDocumentoBase.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmEntradaMercadoria : public TFrmDocumentoBase {
    Q_OBJECT
public:
    static constexpr int CodigoTela = 17;

    explicit TFrmEntradaMercadoria(QWidget *parent = nullptr);

    // The note on the screen, in browse state (false when it cannot be read).
    bool abreNota(int codEntrada);
    int codEntrada() const;
    bool editando() const { return m_editando; }
    bool inserindoItem() const { return m_inserindo; }

    // " " after the screen closed, "N" after a new note or entering the
    // supplier code, "S" after closing or a save that passed its checks.
    QString NotaEmLancamento = QStringLiteral(" ");
    QString TransacaoEmitente, TransacaoEstoque, TransacaoPreco;

    // Header
    QLineEdit *DBEdit2, *DBEdit3, *DBEditCodVendedor, *DBEditFornecedor, *DBEdit6, *DBEdit11, *DBEditCFOP,
        *DBEditValorFrete, *DBEdit9, *DBEdit12, *DBE_Chave_Acesso, *DBE_Serie_NF, *DB_Modelo_NF;
    QComboBox *DBLookupFilial, *DBLookupFornecedor, *DBLookupTransPortadora, *DBLookupComboBox3, *DBLookupComboBox4,
        *DBComboBox1, *DBLookupComboBox1;
    // Totals
    QLineEdit *DBEditTotalProdutos, *DBEditDespesas, *DBEditValorTotal, *DBEditTotalIPI, *DBEditDesconto;
    QLabel *Panel3;
    // Item
    QLineEdit *DBEdit18, *DBEdit19, *DBEdit20, *DBEdit21, *DBEdit22, *DBEditIPI, *DBEditICMS;
    QPushButton *BtnLancarItens, *BtnLancaItem, *BtnDevolucao;
    QAction *ExcluirItem, *NumeroSequencia, *FecharMenu;
    // Buttons
    QPushButton *BtnEditar, *BtnLocalizar, *BtnExcluir, *BtnImprimir, *BitBtn3, *BtnGerarParc, *BtnTransportadora,
        *BtnLancar, *BtnLocalizarCompras, *BtnObs, *BtnProdutos, *BtnFornecedor, *BtnPrimeiro, *BtnAnterior,
        *BtnProximo, *BtnUltimo;
    QWidget *BarraNavegacao;
    QGroupBox *GroupBoxObs;
    QPlainTextEdit *DBMemo1;
    // The closing panel ("DADOS DO FECHAMENTO") shown by the save and by
    // "&Imprimir".
    QGroupBox *Panel1;
    QLineEdit *DBEdit1, *DBEdit5, *DBEdit14, *DBEdit13, *DBEdit4, *DBEdit8, *DBEdit7, *DBEdit15, *DBEdit30,
        *DBEdit24, *DBEdit28, *DBEdit29, *DBEdit16;
    QPushButton *BitBtn4, *BitBtn9;

    // The commands, as the buttons and keys run them.
    void BtnNovoClick();
    void BtnEditarClick();
    void BtnGravarClick();
    void BtnExcluirClick();
    void BtnLocalizarClick();
    void BtnLancarClick();
    void BtnLocalizarComprasClick();
    void BtnObsClick();
    void BtnGerarParcClick();
    void BtnImprimirClick();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn9Click();
    void LancaItemClick();
    void BtnDevolucaoClick();
    void ExcluirItemClick();
    void NumeroSequenciaClick();
    void ListaSeries();
    void navega(QPushButton *botao);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool antesDeGravar(Documento &d) override;
    void depoisDeGravar() override;

private:
    static Documento::Definicao definicaoComFechamento(TFrmEntradaMercadoria *tela);
    void montaTela();
    void montaPainel();
    void mostraPainel(const FechamentoEntrada::Painel &p);
    void escondePainel();
    std::optional<FechamentoEntrada::Painel> lePainel();
    bool gravaPainel(int cod, const FechamentoEntrada::Painel &p);
    void totaisPainel();
    void descontoSaiu();
    void carregaListas();
    void mostraNota();
    void mostraTotais();
    void habilitaEdicao(bool sim);
    void bloqueia();
    void libera();
    void define(const QString &coluna, const QVariant &valor);
    void copiaTransacao();
    bool recusaEmEdicao();
    void foca(QWidget *w);
    void entra(QWidget *w);
    bool sai(QWidget *w);
    bool verificaCabecalhoItem(bool completo);
    void novoItem();
    void cancelaItem();
    void mostraItem();
    bool saiCodigoBarras();
    void pesquisaFornecedor();
    void pesquisaTransportadora();
    void pesquisaProduto();
    void escolheNoEstoque();
    void abreCadastro(const QString &classe);
    int itemAtual() const; // COD_ID of the grid's current line, -1 when none
    void recarrega();

    bool m_editando = false;
    bool m_inserindo = false;
    bool m_verificando = false;
    bool m_mostrada = false;
    bool m_fechando = false; // "&Gravar F2" is saving: the closing goes with the header
    FechamentoEntrada::Painel m_painel;
    bool m_saindoDesconto = false;
    EntradaMercadoria::Item m_item;
};
