#pragma once
// Goods inward (screen 17): a supplier's invoice with its header above the
// grid of its items. A new note is stored at once (key NEXT.CODENTRADA + 1)
// so that items hang under it; each item is launched on its own, together
// with its stock move and the header as typed, in one transaction
// (inward/logic/EntradaMercadoria.h); "&Gravar F2" stores the header.
// Serial-tracked items ask one serial per unit (TFrmSerie); a serial deleted
// from an item's list (TFrmItensSerie) goes only with the note's save.
#include "inward/logic/EntradaMercadoria.h"
#include "inward/logic/FechamentoEntrada.h"
#include "inward/screens/CabecalhoEntrada.h"
#include "inward/screens/ComandosEntrada.h"
#include "inward/screens/ItemEntrada.h"
#include "inward/screens/PainelFechamentoEntrada.h"
#include "inward/screens/TelaEntrada.h"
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
    static constexpr int CodigoTela = TelaEntrada::Codigo;

    explicit TFrmEntradaMercadoria(QWidget *parent = nullptr);

    // The note on the screen, in browse state (false when it cannot be read).
    bool abreNota(int codEntrada);
    int codEntrada() const;
    bool editando() const { return m_editando; }
    bool inserindoItem() const;

    // Empty until the screen is first closed, " " after it closed, "N"
    // after a new note or entering the supplier code, "S" after closing or
    // a save that passed its checks: the save refuses only a screen closed
    // and opened again on which nothing of that was done.
    QString NotaEmLancamento;
    // The save was asked for on closing: the confirmation of its closing
    // panel closes the screen.
    bool FecharAposConfirmar = false;
    QString TransacaoEmitente, TransacaoEstoque, TransacaoPreco;

    // The header, the item entry and the closing panel are widgets of
    // their own (CabecalhoEntrada, ItemEntrada, PainelFechamentoEntrada);
    // their controls keep their names here too.
    CabecalhoEntrada *GroupBoxEntrada;
    ItemEntrada *GroupBoxItens;
    PainelFechamentoEntrada *Panel1;
    // Header
    QLineEdit *DBEditFornecedor, *DBEdit11, *DBEditCFOP, *DBEdit9, *DBEditValorTotal;
    QComboBox *DBLookupFornecedor, *DBLookupTransPortadora, *DBLookupComboBox3, *DBComboBox1;
    QLabel *Panel3;
    // Item
    QLineEdit *DBEdit18, *DBEdit19, *DBEditICMS;
    QPushButton *BtnLancarItens;
    QAction *ExcluirItem, *NumeroSequencia, *FecharMenu;
    // Closing
    QLineEdit *DBEdit1, *DBEdit24;
    // The command column (ComandosEntrada) and the document base's "&Fechar".
    ComandosEntrada *PanelComandos;
    QPushButton *BitBtn3;
    QGroupBox *GroupBoxObs;
    QPlainTextEdit *DBMemo1;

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
    void LancaItemClick();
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
    void montaGrade();
    void montaBotoes();
    void mostraPainel(const FechamentoEntrada::Painel &p);
    void escondePainel();
    void painelConfirmado(int cod);
    void mostraNota();
    void mostraTotais();
    void habilitaEdicao(bool sim);
    void bloqueia();
    void libera();
    void define(const QString &coluna, const QVariant &valor);
    void copiaTransacao();
    bool recusaEmEdicao();
    void entra(QWidget *w);
    bool sai(QWidget *w);
    void novoItem();
    void cancelaItem();
    bool lancaItem(); // as "OK" launches the item typed; false when refused (the reason shown)
    bool gravaNota(); // the header, the serials taken off and the closing, in one transaction
    // "&Gravar F2": the checks, the note stored with its closing, the
    // closing panel shown; false when refused (the reason shown).
    bool salva();
    // The header typed, or serials taken off an item's list, not yet saved.
    bool notaAlterada() const { return documento().alterado() || !GroupBoxItens->seriesExcluidas().isEmpty(); }
    void abreCadastro(const QString &classe);
    void recarrega();
    // A check of the header or of the item is showing its message.
    bool verificando() const { return m_verificando || GroupBoxItens->verificando(); }

    bool m_editando = false;
    bool m_verificando = false;
    bool m_mostrada = false;
    bool m_gravandoNota = false; // the note's save (not an item's launch) is running
};
