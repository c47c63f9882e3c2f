#pragma once
// Pieces the title screens share: choosing in the look-up combos of code and
// text (bound through ui/search/ListaConsulta.h with an empty first entry, never
// listing the placeholder rows 0), dd/mm/yyyy date edits (F1 puts today),
// amounts typed with the decimal comma, and the F8 searches of a client
// and of a supplier on the common search dialog.
#include "core/Recusa.h"
#include "finance/titles/logic/FiltroTitulos.h"
#include "ui/search/ListaConsulta.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QObject;
class QLineEdit;
class QWidget;

namespace CamposTitulo {

// Chooses `codigo`; a code not listed is looked up with `sqlNome` (its text
// by code) and added when found; 0, empty or unknown choose nothing.
void escolhe(QComboBox *combo, const QVariant &codigo, const QString &sqlNome = QString());
// The same, the missing name given by `nome` (invalid when there is none).
void escolhe(QComboBox *combo, const QVariant &codigo, const std::function<QVariant(int)> &nome);
// The chosen code (null when nothing is chosen).
QVariant codigo(const QComboBox *combo);

// A date edit "dd/mm/yyyy" named `nome`; F1 puts today's date.
QLineEdit *data(const QString &nome, QWidget *parent = nullptr);
void mostraData(QLineEdit *edit, const QVariant &data);
// The typed date: null when the edit is blank, invalid when it is not a date.
QVariant leData(const QLineEdit *edit, bool *ok);

// Amounts: shown with two decimals and the comma; read from "1.234,56",
// "1234,56" or "1234.56" (nullopt when it is not a number).
QString moeda(const QVariant &valor);
std::optional<double> leValor(const QString &texto);

// The F8 search of a supplier: the chosen supplier's code (nullopt when the
// user gave up or chose nothing; the message when the code is gone).
// `trecho`: the keys include "Consulta por Trecho". A client is searched
// with the one client search, Clientes::pesquisaCliente
// (registers/clients/screens/PesquisaCliente.h).
std::optional<int> pesquisaFornecedor(QWidget *parent, bool trecho);
// The account headings' search by "Código" or "Nome".
std::optional<int> pesquisaEspecificacao(QWidget *parent);

// The pieces of the title screens' forms: a look-up combo named `nome`, a
// group of labelled fields `porLinha` pairs to a line, and the account
// heading's pair: entering an empty history takes the heading's text, F1
// on the heading (while `editando`) searches it. `filtroEspecificacao`
// returns true when it took the event.
QComboBox *combo(const char *nome, QWidget *parent);
void grade(QGroupBox *g, const QList<std::pair<QString, QWidget *>> &campos, int porLinha);
bool filtroEspecificacao(QObject *objeto, QEvent *evento, QLineEdit *historico, QComboBox *especificacao,
                         bool editando, QWidget *parent);

// The settlement (TFrmBaixaConta) of title `conta` through the screen
// registry: the number in its EditConta, its Panel1 hidden, under the user's
// grant. False when it is not registered or the grant refused it.
bool abreBaixa(QWidget *parent, int conta);
// "&Baixar" of the title screens: a message when the settlement is not
// available, today's till checked (the settlements' messages), then
// abreBaixa.
void baixa(QWidget *parent, int conta);

// One ticked field of a title filter screen: nothing when it is not ticked;
// refused, naming the field and focusing its control, when it is ticked
// without a usable value (shown as information, as these screens always
// have).
Resultado<std::optional<int>> escolhidoNoFiltro(const QCheckBox *ch, const QComboBox *c);
std::optional<QString> textoNoFiltro(const QCheckBox *ch, const QLineEdit *e);
Resultado<QString> numeroNoFiltro(const QCheckBox *ch, const QLineEdit *e);
std::optional<PeriodoTitulos> periodoNoFiltro(const QCheckBox *ch, const QLineEdit *de, const QLineEdit *ate);

// Reads the fields of a filter screen in their order: each value read goes
// to its member; the first field refused is what the whole reading returns.
class LeituraFiltro {
public:
    template <class M, class T>
    void le(M &destino, Resultado<T> lido)
    {
        if (m_recusa)
            return;
        if (lido)
            destino = std::move(lido.valor());
        else
            m_recusa = lido.recusa();
    }
    void le(const Resultado<> &lido)
    {
        if (!m_recusa && !lido)
            m_recusa = lido.recusa();
    }
    Resultado<> resultado() const { return m_recusa; }

private:
    std::optional<Recusa> m_recusa;
};

// The condition of the filter `le` reads from a filter screen; nullopt,
// with the refusal shown over `tela`, when a ticked field is left empty or
// the filter is refused.
std::optional<CondicaoTitulos> condicaoDoFiltro(QWidget *tela, const std::function<Resultado<FiltroTitulos>()> &le);

// The look-ups of the filters the title search and the finance reports both
// have, bound as every title look-up is; the company's is each screen's own.
template <class Tela>
QList<QComboBox *> listasDoFiltro(const Tela &t)
{
    using ListaConsulta::liga;
    const ListaConsulta::Opcoes o{.vazio = true};
    return {liga(t.DBLookupTipoConta, Listas::tiposConta(), o),
            liga(t.DBLookupEspecieConta, Listas::especiesConta(), o),
            liga(t.DBLookupFornecedor, Listas::fornecedores(Listas::NomeFornecedor::Fantasia), o),
            liga(t.DBLookupTransportadora, Listas::transportadoras(), o),
            liga(t.DBLookupFuncionario, Listas::funcionarios(), o),
            liga(t.DBLookupBanco, Listas::bancos(), o),
            liga(t.DBLookupEspecificacao, Listas::especificacoes(), o),
            liga(t.DBLookupCobranca, Listas::tiposVenda(Listas::Ordem::Nome), o)};
}

// The filters the title search and the finance reports both have, read from
// the fields of either screen (their fields carry the same names); the
// company and the situation differ between them and are read by each.
// Refused as the first ticked field left without a value.
template <class Tela>
Resultado<> leFiltroComum(const Tela &t, FiltroTitulos &f)
{
    LeituraFiltro l;
    l.le(f.tipoConta, escolhidoNoFiltro(t.ChTipoConta, t.DBLookupTipoConta));
    l.le(f.especieConta, escolhidoNoFiltro(t.ChEspecieConta, t.DBLookupEspecieConta));
    l.le(f.codigoConta, numeroNoFiltro(t.ChCodigoConta, t.EditCodigoConta));
    l.le(f.fornecedor, escolhidoNoFiltro(t.ChFornecedor, t.DBLookupFornecedor));
    l.le(f.transportadora, escolhidoNoFiltro(t.ChTransportadora, t.DBLookupTransportadora));
    l.le(f.funcionario, escolhidoNoFiltro(t.ChFuncionario, t.DBLookupFuncionario));
    l.le(f.cliente, escolhidoNoFiltro(t.ChCliente, t.DBLookupCliente));
    l.le(f.banco, escolhidoNoFiltro(t.ChBanco, t.DBLookupBanco));
    f.agencia = textoNoFiltro(t.ChAgencia, t.EditAgencia);
    f.numeroConta = textoNoFiltro(t.ChNConta, t.EditNConta);
    f.numeroCheque = textoNoFiltro(t.ChNCheque, t.EditNCheque);
    f.codigoBarras = textoNoFiltro(t.ChCodigoBarras, t.EditCodigoBarras);
    if (t.ChTipoDoc->isChecked())
        f.tipoDoc = t.ComboTipoDoc->currentText();
    f.numeroDoc = textoNoFiltro(t.ChNumeroDoc, t.EditNumeroDoc);
    f.nossoNumero = textoNoFiltro(t.CHNNUMERO, t.EditNossoNumero);
    l.le(f.codigoVenda, numeroNoFiltro(t.ChVenda, t.EditVenda));
    f.vencimento = periodoNoFiltro(t.ChDataVencimento, t.Data1, t.Data2);
    f.pagamento = periodoNoFiltro(t.ChDataPagamento, t.Data3, t.Data4);
    f.emissao = periodoNoFiltro(t.ChDataEmissao, t.Data5, t.Data6);
    l.le(f.especificacao, escolhidoNoFiltro(t.ChEspecificacao, t.DBLookupEspecificacao));
    l.le(f.cobranca, escolhidoNoFiltro(t.ChCobranca, t.DBLookupCobranca));
    f.deposito = periodoNoFiltro(t.ChDataDeposito, t.Data7, t.Data8);
    return l.resultado();
}

} // namespace CamposTitulo
