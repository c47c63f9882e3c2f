#pragma once
// The sale being edited, as a screen shows it and a user types it: the line
// being entered (bar code, quantity, price, taxes), its checks as each field
// is left, its posting and deleting, the header discount and the down
// payment, and the save. No widgets, no data module: the screen (the back
// office's sale screen, the till's sale entry) shows what it holds and the
// refusals it returns (Tela::mostra), and hands it the connection and the
// session's environment.
//
//     Venda::EdicaoVenda e(db, &Venda::ambienteDaSessao);
//     e.novaLinha();
//     if (auto r = e.codigoBarras(digitado, cabecalho, fator, quantidade, cor); !r)
//         return mostra(r.recusa());
//     ...e.quantidade(q, cabecalho), e.preco(p, ...)...
//     auto r = e.lanca(venda);          // the line stored with its stock move
//
// What does not change while one sale is typed (the parameters, the
// transaction's record, the client's state and registration, the tax types,
// whether the user is exempt from the discount limit) is read once for the
// sale, not at every scan; esqueceLeituras() drops it (a new or another
// sale). Each field's reads run in one transaction; posting a line runs in
// one (and the line key's short one on the counter connection).
#include "core/Recusa.h"
#include "sales/document/logic/DocumentoVenda.h"
#include "sales/document/logic/ItensVenda.h"
#include "sales/presale/logic/PreVenda.h"
#include "sales/document/logic/TabelasVenda.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace Venda {

// The objectNames of the fields a refusal sends the focus to (the view's
// controls keep these names).
namespace Campos {
inline const QString CodigoBarras = QStringLiteral("DBEdit19");
inline const QString Quantidade = QStringLiteral("DBEdit18");
inline const QString Descricao = QStringLiteral("DBEdit20");
inline const QString Preco = QStringLiteral("DBEdit21");
inline const QString CfopLinha = QStringLiteral("DBEditCFOPITEM");
inline const QString Transacao = QStringLiteral("DBEdit5");
inline const QString Desconto = QStringLiteral("DBEdit25");
inline const QString Entrada = QStringLiteral("DBEdit35");
inline const QString Plano = QStringLiteral("DBEdit6");
inline const QString Vendedor = QStringLiteral("DBLookupVendedor");
inline const QString Cliente = QStringLiteral("DBEditCli");
inline const QString Numero = QStringLiteral("DBEdit11");
} // namespace Campos

class EdicaoVenda {
public:
    using FonteAmbiente = std::function<Ambiente()>;
    EdicaoVenda(QSqlDatabase db, FonteAmbiente ambiente);

    QSqlDatabase db() const { return m_db; }

    // ---- what the sale reads once

    // The parameters and the session, read the first time they are needed
    // for this sale. Throws DbError.
    const Ambiente &ambiente();
    // Transaction `codigo` (cached for the sale). Throws DbError.
    std::optional<Transacao> transacao(int codigo);
    // A new sale, another sale opened, or the parameters changed: what was
    // read is read again when next needed.
    void esqueceLeituras();
    // A new document's key (NEXT.CODORCARMENTO). Throws DbError.
    int novaChave();
    // PARAMETROS.NAOIMPRIMIR "P": the unit price may be typed.
    bool descontoPorPercentual();

    // ---- the line being entered

    bool emInsercao() const { return m_emInsercao; }
    const Linha &linha() const { return m_linha; }
    Linha &linha() { return m_linha; }
    const std::optional<Produto> &produto() const { return m_produto; }
    bool temProduto() const { return m_produto.has_value(); }
    double precoBase() const { return m_precoBase; }
    const std::optional<double> &precoAceito() const { return m_precoAceito; }
    bool precoLiberado() const { return m_precoLiberado; }
    // Whether the quantity `q` of the line's product passed the stock check.
    bool quantidadeConferida(double q) const
    {
        return m_quantidadeConferida == std::pair{m_linha.produto, q};
    }

    // A new line (nothing typed yet) / no line being entered.
    void novaLinha();
    void cancelaLinha();

    // The bar code left: the code as searched (codigoBarras of
    // ItensVenda.h), the product it finds, then the fill (preenche) for
    // `quantidade`. `codigo` receives the code as searched, also when the
    // product is not found. Refusals name the bar-code field.
    Resultado<> codigoBarras(const QString &digitado, const Cabecalho &c, double fator, double quantidade,
                             const QString &cor, QString *codigo = nullptr);
    // The product chosen by a search or picker, by its bar code: as
    // codigoBarras, without the code's padding.
    Resultado<> preencheProduto(const Produto &p, const Cabecalho &c, double fator, double quantidade,
                                const QString &cor);
    // The fill of the line from its product for `quantidade`: the stock
    // checks of the fill (confereEstoqueDoProduto), then price, cost,
    // description, unit, taxes and codes. The quantity's own check
    // (recusaQuantidade) is worked out in the same transaction and kept for
    // when the quantity field is left with that quantity.
    Resultado<> preenche(const Cabecalho &c, double fator, double quantidade, const QString &cor);

    // The quantity field left with `q` (the number as typed, nothing when it
    // is none). Not above 0: Mensagem::SemQuantidade (warning, the quantity
    // field). A quantity other than the line's fills the line again (a
    // price already passed stays; the fill's refusals name the bar code).
    // Then the stock: Mensagem::SemEstoque is a warning, the insufficient
    // stock an information, and neither names a field: the line is dropped
    // (the screen starts a new one). A quantity whose line total no money
    // column keeps is refused first, naming the quantity field, the line as
    // it was. DbError when the database fails.
    Resultado<> quantidade(std::optional<double> q, const Cabecalho &c, double fator);

    // The price field left with `preco` (0 when none): the check against the
    // line's basis and the discount limit. `supervisor` is asked for the
    // password when the limit holds the price; it returns whether the
    // password was right. On a refusal the line keeps its former price (or
    // its basis, mode "V"), as `precoAtual` says. A price whose line total
    // no money column keeps is refused first (TotalRecusado, its words in
    // recusaDoPreco()), before the limit asks for any password.
    enum class Preco { Aceito, Liberado, Zero, VoltaABase, SenhaErrada, TotalRecusado };
    Preco preco(double preco, const std::function<bool()> &supervisor);
    const QString &recusaDoPreco() const { return m_recusaPreco; }

    // The index price at the plan's factor (F8 in the price field), the
    // product read again. Nothing when no product.
    std::optional<double> precoDoIndex(double fator);

    // The line's CFOP is a registered one ("AVISO: CFOP Não Cadastrado !!").
    Resultado<> cfopLinha(const QString &cfop);

    // The colours offered (CORES), in order.
    QStringList cores();

    // Posts the line being entered on `v`: a serial product's line with one
    // unit (the serial dialog posts the others; `unidades` says how many in
    // all), its stock move, the header's totals. A refusal (returned) or a
    // database failure (DbError) writes nothing; the line is no longer being
    // entered once it is posted.
    struct Lancamento {
        ResultadoLinha resultado;
        Linha linha;          // as posted
        int unidades = 0;     // a serial product's units (0: not serial)
        bool liberada = false; // its price released by the supervisor
    };
    Resultado<Lancamento> lanca(const DocumentoVenda &v);
    // Deletes line `codId` of `v` with its stock given back; the refusal, or
    // DbError.
    Resultado<ResultadoLinha> exclui(const DocumentoVenda &v, int codId);
    // How the serial dialog posts each further unit of a serial product's
    // line on stored document `codigo`, in the dialog's transaction: the new
    // line's COD_ID, or the line's refusal (shown as an error).
    std::function<Resultado<int>(Transaction &)> lancadorDeSerie(int codigo, const Linha &linha, bool liberada);
    // Whether lines may still be added to or deleted from stored document
    // `codigo` (no booklet instalments, no receivable titles): the refusal,
    // a warning.
    Resultado<> confereLinhasLivres(int codigo);
    // Stored document `codigo` on the document machinery (DbError).
    Documento abre(int codigo);

    // ---- the instalment panel

    // The client of the instalments: a defaulter? and the name. DbError.
    struct SituacaoCliente {
        bool inadimplente = false;
        QString nome;
    };
    SituacaoCliente situacaoCliente(int cliente);
    // Plan `numero`'s factor (1 when there is none). DbError.
    double fatorDoPlano(int numero);

    // ---- deleting the document

    // What "&Excluir (F4)" asks before it deletes stored document `codigo`:
    // the document as stored (nothing when it is not), why it cannot be
    // deleted (recusaExclusao), its transaction. DbError.
    struct ExclusaoPrevista {
        std::optional<DocumentoVenda> documento;
        QString recusa;
        std::optional<Transacao> transacao;
    };
    ExclusaoPrevista preveExclusao(int codigo);
    // ExcluiVenda in one transaction: the refusal, or DbError.
    Resultado<ResultadoExclusao> excluiVenda(int codigo);
    // A stored document left without lines goes (closing the screen); one
    // with lines, or none stored, is left alone. DbError.
    void excluiSeSemLinhas(int codigo);
    // The last document (the screen opens on it). DbError.
    std::optional<int> ultimaVenda();

    // ---- the header's amounts and the save

    // The down payment above the total (Mensagem::EntradaAcimaDoTotal).
    static Resultado<> confereEntrada(const DocumentoVenda &v);

    // The save ("&Gravar"): GravaVenda in one transaction. Whatever stops
    // it is a warning naming the field to go back to (campoDaRecusa), and
    // nothing is written.
    Resultado<ResultadoGravacao> grava(const DocumentoVenda &v, bool primeiraGravacao);
    // What the save runs inside its transaction: GravaVenda unless a screen
    // gives its own (the till's save is GravaVenda and its own steps).
    using Gravador =
        std::function<Resultado<ResultadoGravacao>(Transaction &, const DocumentoVenda &, bool, const Ambiente &)>;
    void usaGravador(Gravador g) { m_gravador = std::move(g); }
    // What a screen changes in the environment it is given (the till's
    // commission and cancellation), applied whenever it is read.
    void ajustaAmbiente(std::function<void(Ambiente &)> ajuste) { m_ajuste = std::move(ajuste); m_ambiente.reset(); }
    // Whether the saved document `c` goes on to its receivables: a term
    // transaction that is no quotation, on a plan that makes them. DbError.
    bool fazDuplicatas(const Cabecalho &c);
    // The field a refusal of the save sends the user back to (its
    // objectName; empty when none).
    static QString campoDaRecusa(const QString &mensagem);

private:
    Resultado<> preencheEm(Transaction &tx, const Cabecalho &c, double fator, double quantidade, const QString &cor);
    const TipoTributo *tipoTributo(const QString &codigo);
    DadosLinha dados(Transaction &tx, const Cabecalho &c, const Transacao &t, double fator, const Produto &p);

    QSqlDatabase m_db;
    FonteAmbiente m_fonte;
    Gravador m_gravador;
    std::function<void(Ambiente &)> m_ajuste;
    std::optional<Ambiente> m_ambiente;
    QHash<int, std::optional<Transacao>> m_transacoes;
    std::optional<std::pair<int, std::optional<Cliente>>> m_cliente;
    QHash<QString, std::optional<TipoTributo>> m_tributos;
    std::optional<bool> m_dispensado;

    bool m_emInsercao = false;
    Linha m_linha;
    std::optional<Produto> m_produto;
    double m_precoBase = 0;
    std::optional<double> m_precoAceito;
    bool m_precoLiberado = false;
    QString m_recusaPreco;
    std::optional<std::pair<int, double>> m_quantidadeConferida;
    // The quantity check the fill worked out: product, quantity, refusal.
    struct QuantidadePrevista {
        int produto = 0;
        double quantidade = 0;
        std::optional<QString> recusa;
    };
    std::optional<QuantidadePrevista> m_prevista;
};

} // namespace Venda
