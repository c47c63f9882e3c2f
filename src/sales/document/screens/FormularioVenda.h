#pragma once
// What the parts of the sale screen (header, lines, totals, commands) need of
// the form that holds them: its document and grid, the screen state kept
// between events, the focus, the refusals' messages and the few commands
// that stay the form's. The parts include this, never the form
// (TFrmOrcamento.h), which implements it.
#include "sales/document/logic/DocumentoVenda.h"
#include "ui/TFrmDocumentoBase.h"

namespace Venda {
struct Transacao;
}
struct Recusa;

class QWidget;

// The screen state kept between events: the header's transaction (its
// stock effect, code, sigla, price column, issuer and line limit, and those
// of the transaction before the one typed), the plan's factor and the
// numbers proposed for a new pre-sale or invoice. A screen opening starts
// from these values.
struct EstadoTelaVenda {
    QString EstoqueTransacao, EstoqueTransacaoAnterior, CodTransacao, CodTransacaoAnterior, SiglaTransacao,
        PrecoTransacao, EmitenteTransacao;
    int QtdItensTransacao = 0;
    double FatorPlano = 1, FatorCabecalho = 0, FatorEscolhido = 0;
    QString NumeroPreVendaProposto, NumeroNotaProposto;
};

class FormularioVenda : public EstadoTelaVenda {
public:
    // The sale screen's number: its commands' grants are under it.
    static constexpr int CodigoTela = 20;

    virtual ~FormularioVenda() = default;

    // The form as a window: the parent of the messages, the event filter of
    // the fields (their keys and focus).
    virtual QWidget *janela() = 0;

    // The document shown, as columns and as typed values; its key (0 when new
    // and unsaved).
    virtual const Documento &documento() const = 0;
    virtual Venda::DocumentoVenda venda() const = 0;
    virtual int codOrcamento() const = 0;
    virtual bool editando() const = 0;
    virtual bool inserindo() const = 0;
    // The header column `coluna` set to `valor` (and shown).
    virtual void define(const QString &coluna, const QVariant &valor) = 0;
    // The header field being typed in taken as left, as a command run by its
    // shortcut needs it (false: its text was refused, with its message).
    virtual bool confirmaCampoDigitado() = 0;

    // The document's header fields and grid columns, its header area and its
    // grid; the lines stored or deleted shown without reading them all.
    virtual TFrmDocumentoBase::Campo &campoDocumento(const QString &coluna, const QString &nomeObjeto,
                                                     const QString &rotulo) = 0;
    virtual TFrmDocumentoBase::ColunaGrade colunaGrade(const QString &coluna, const QString &titulo,
                                                       int decimais = -1) = 0;
    virtual QWidget *areaCabecalho() = 0;
    virtual GradeDocumento *grade() = 0;
    virtual void mostraLido(Documento d) = 0;
    virtual void linhaIncluida(const QVariantMap &valores, const QVariantMap &colunas) = 0;
    virtual void linhaExcluida(int linha, const QVariantMap &colunas) = 0;

    // Opens stored document `codigo` in browse state (false when it cannot be
    // read); locks the fields.
    virtual bool abreVenda(int codigo) = 0;
    virtual void bloqueia() = 0;
    // After the focus change in progress; a field gets its text selected.
    virtual void foca(QWidget *w) = 0;
    // The form's controls the parts send the focus to: the header's first
    // field (the date), "&Gravar F2" and "&Novo F12".
    virtual QWidget *campoInicial() = 0;
    virtual QWidget *botaoGravar() = 0;
    virtual QWidget *botaoNovo() = 0;
    // Refuses (with its message, the focus on `foco`) while a document is
    // being inserted or edited.
    virtual bool recusaEmEdicao(QWidget *foco) = 0;
    // A refusal's message, then the focus on the field it names.
    virtual void mostraRecusa(const Recusa &r) = 0;
    // The message line under the screen.
    virtual void mensagem(const QString &texto) = 0;
    // The observations' text as the document holds it.
    virtual void mostraObservacoes() = 0;
    // Whether this screen takes documents of transaction `t` (refused with
    // its own message).
    virtual bool aceitaTransacao(const Venda::Transacao &t) = 0;
    // The defaulters register, read-only, on the client's row.
    virtual void abreInadimplentes(int cliente) = 0;
    // Whether "Parcela F7" for a defaulter opens the defaulters register
    // instead of the instalment panel (the back office does; the till
    // always shows the panel).
    virtual bool inadimplenteSemParcelas() const = 0;
    // Everything under the instalment panel (locked while it is open).
    virtual QWidget *conteudo() = 0;
    // The searches by number hidden while the instalment panel is in use.
    virtual void pesquisasVisiveis(bool visiveis) = 0;
    // The "<< < > >>" bar hidden while the defaulters register is open over
    // the screen.
    virtual void navegacaoVisivel(bool visivel) = 0;
    // What the registers opened from the screen changed, shown.
    virtual void releCadastros() = 0;
    // The discount's caption back to "%".
    virtual void recomecaDesconto() = 0;
    // The commands of the lines, as the form runs them.
    virtual void BtnLancaItemClick() = 0;
    virtual void BtnDevolveItemClick() = 0;

protected:
    FormularioVenda() = default;
    FormularioVenda(const FormularioVenda &) = delete;
    FormularioVenda &operator=(const FormularioVenda &) = delete;
};
