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
//
// The screen is a view over the sale being edited (EdicaoVenda) in four
// parts: the header, the lines, the totals with the instalment panel and the
// command column. They reach the form through FormularioVenda only; the
// form shows their controls under the same names (the Controles* bases).
#include "sales/document/logic/DocumentoVenda.h"
#include "sales/document/screens/FormularioVenda.h"
#include "sales/document/screens/PainelCabecalhoVenda.h"
#include "sales/document/screens/PainelComandosVenda.h"
#include "sales/document/screens/PainelItensVenda.h"
#include "sales/document/screens/PainelTotaisVenda.h"
#include "ui/TFrmDocumentoBase.h"

#include <QPushButton>
#include <memory>

namespace Venda {
class EdicaoVenda;
}
struct Recusa;

class QComboBox;
class QLabel;
class QProgressBar;

class TFrmOrcamento : public TFrmDocumentoBase,
                      public FormularioVenda,
                      public ControlesCabecalhoVenda,
                      public ControlesItensVenda,
                      public ControlesTotaisVenda,
                      public ControlesComandosVenda {
    Q_OBJECT

public:
    static inline const QString GraveAntes =
        QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!");

    explicit TFrmOrcamento(QWidget *parent = nullptr);
    ~TFrmOrcamento() override;

    // Puts a stored document on the screen in browse state (false when it
    // cannot be read).
    bool abreVenda(int codigo) override;
    int codOrcamento() const override;
    bool inserindo() const override { return m_inserindo; }
    bool editando() const override { return m_inserindo || m_editando; }
    // Whether closing asks "Gravar alterações da nota?": a document with
    // lines, being edited and changed, or new (its lines posted).
    bool temAlteracoes() const;
    // The document as typed values.
    Venda::DocumentoVenda venda() const override;
    const Documento &documento() const override { return TFrmDocumentoBase::documento(); }
    bool linhaEmInsercao() const;
    // The sale being edited: the line being entered, its checks, posting and
    // the save (sales/document/logic/EdicaoVenda.h); this screen shows it.
    Venda::EdicaoVenda &edicao() { return *m_edicao; }

    // The view's parts.
    PainelCabecalhoVenda *CabecalhoVenda = nullptr;
    PainelItensVenda *Itens = nullptr;
    PainelTotaisVenda *Totais = nullptr;
    PainelComandosVenda *Comandos = nullptr;
    QLabel *PanelMensagem = nullptr;
    QProgressBar *ProgressBar1 = nullptr; // the save's progress, beside the message line
    QWidget *Conteudo = nullptr;          // the screen under the instalment panel

    // The commands, as the buttons and keys run them.
    virtual void BtnNovoClick();
    virtual void BtnEditarClick();
    virtual void BtnGravarClick();
    virtual void BtnExcluirClick();
    virtual void BtnImprimirClick(); // F5: the invoice form
    virtual void BtnGerarParcClick();
    void BtnLancaItemClick() override;
    void BtnDevolveItemClick() override;
    void BtnFecharClick();
    void BitBtn2Click(); // "&Recibo Entrada"
    // "Financ&eiro" (also after saving a sale whose plan makes receivables):
    // the sale's receivables.
    virtual void BitBtn5Click();

protected:
    // The header of a new document with key `codigo`.
    virtual Venda::Cabecalho cabecalhoNovo(int codigo, const Venda::Ambiente &a);
    // Whether this screen takes documents of transaction `t`; refuses with
    // its own message (the back office leaves coupons to the point of sale).
    bool aceitaTransacao(const Venda::Transacao &t) override;

    QVariantMap novoDocumento() override { return m_novo; }
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override; // the instalment panel fills the screen

    void define(const QString &coluna, const QVariant &valor) override;
    void bloqueia() override;
    void libera();
    void habilitaEdicao(bool sim);
    void foca(QWidget *w) override;
    bool recusaEmEdicao(QWidget *foco) override;
    void mostraVenda();

private:
    // What the parts need of the form (FormularioVenda.h).
    QWidget *janela() override { return this; }
    TFrmDocumentoBase::Campo &campoDocumento(const QString &coluna, const QString &nomeObjeto,
                                             const QString &rotulo) override;
    TFrmDocumentoBase::ColunaGrade colunaGrade(const QString &coluna, const QString &titulo, int decimais) override;
    QWidget *areaCabecalho() override { return Cabecalho; }
    GradeDocumento *grade() override { return GrdItens; }
    void mostraLido(Documento d) override { TFrmDocumentoBase::mostraDocumento(std::move(d)); }
    void linhaIncluida(const QVariantMap &valores, const QVariantMap &colunas) override;
    void linhaExcluida(int linha, const QVariantMap &colunas) override;
    QWidget *campoInicial() override;
    bool confirmaCampoDigitado() override { return TFrmDocumentoBase::confirmaCampoComFoco(); }
    QWidget *botaoGravar() override { return BtnGravar; }
    QWidget *botaoNovo() override { return BtnNovo; }
    QWidget *conteudo() override { return Conteudo; }
    void mostraRecusa(const Recusa &r) override;
    void mensagem(const QString &texto) override;
    void mostraObservacoes() override;
    void abreInadimplentes(int cliente) override;
    bool inadimplenteSemParcelas() const override { return true; }
    void pesquisasVisiveis(bool visiveis) override;
    void navegacaoVisivel(bool visivel) override;
    void releCadastros() override;
    void recomecaDesconto() override;

    void montaTela();
    bool fecha();

    std::unique_ptr<Venda::EdicaoVenda> m_edicao;
    QVariantMap m_novo;
    bool m_inserindo = false;
    bool m_editando = false;
    bool m_mostrada = false;
    bool m_fechando = false;
};
