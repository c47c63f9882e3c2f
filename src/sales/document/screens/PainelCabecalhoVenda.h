#pragma once
// The header of the sale screen: the company, date and time, situation,
// client (or supplier) with its name, seller (or entry date and carrier),
// transaction, plan with its factor, document number, pre-sale and coupon
// numbers and CFOP, laid out in the "Venda" group; and their checks as the
// user leaves each field (the transaction and its limits, the plan's
// factor, the client's debts and term sales, the seller, the CFOP, the
// proposed pre-sale and invoice numbers). The fields are the document's
// header fields (ui/TFrmDocumentoBase.h campo), so what is typed is held by
// the sale screen's document; the screen's event filter still sees their keys.
#include "ui/TFrmDocumentoBase.h"

#include <QGroupBox>

#include <optional>

namespace Venda {
struct Transacao;
}

class QComboBox;
class QLabel;
class QLineEdit;
class FormularioVenda;

namespace Venda {
class EdicaoVenda;
}

// The header's controls, under their objectNames (the form shows them too).
struct ControlesCabecalhoVenda {
    QLineEdit *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEditCli = nullptr, *DBEditCodVendedor = nullptr,
              *DBEdit5 = nullptr, *DBEdit6 = nullptr, *DBEdit33 = nullptr, *DBEdit11 = nullptr, *DBEditCFOP = nullptr,
              *DBEditEntradaSaida = nullptr, *DBEditVenc = nullptr, *DBEdit34 = nullptr, *DBEdit39 = nullptr,
              *DBEHora = nullptr, *DBEdit12 = nullptr;
    QLineEdit *DBLookupCliente = nullptr; // the client's name (F8 searches)
    QComboBox *DBLookupVendedor = nullptr, *DBLookupComboBox3 = nullptr, *DBLookupComboBox4 = nullptr,
              *DBLookupComboBox1 = nullptr, *DBLookupFilial = nullptr, *DBLookupComboBox5 = nullptr,
              *DBLookupTransPortadora = nullptr, *DBComboBox1 = nullptr;
    QLabel *LblCliente = nullptr, *LblNomeCliente = nullptr, *LblVendedor = nullptr, *LblCodVendedor = nullptr,
           *LblCFOP = nullptr, *LblEntradaSaida = nullptr, *LblTransportadora = nullptr;
    QLabel *LblPreVenda = nullptr; // "PV / CCF": the caption of DBEdit34 and DBEdit39
};

class PainelCabecalhoVenda : public QGroupBox, public ControlesCabecalhoVenda {
    Q_OBJECT
public:
    PainelCabecalhoVenda(FormularioVenda &tela, Venda::EdicaoVenda &edicao);

    // The look-ups' lists read again.
    void carregaListas();
    // The look-ups, the transaction's state, the plan's factor and the
    // client's name of the document shown.
    void mostraCabecalho();
    // The state texts of transaction `t` and the controls that depend on it.
    void leTransacao(const std::optional<Venda::Transacao> &t);
    void layoutEmitente();
    void mostraNomes();
    // A header field receives the focus (from the screen's event filter).
    void entra(QWidget *w);
    // The client's checks as the field is left (also after an F8 search).
    void clienteSaiu();
    // F8 in the client's code or name: the client chosen, while editing.
    void PesquisaCliente();
    // DBEdit34 (read-only) shows header column `coluna` under the caption
    // `rotulo` in place of the pre-sale number.
    void mostraNoCampoPreVenda(const QString &coluna, const QString &rotulo);

signals:
    // A transaction read for the document: the lines' count and limit follow it.
    void transacaoLida();

private:
    void monta();
    void dataSaiu();
    // `daLista`: chosen in the transactions' list (its refusal reads differently).
    void transacaoSaiu(const QString &codigo, bool daLista = false);
    void planoSaiu();
    bool clientePrazo();
    void vendedorSaiu();
    void cfopEntrou();
    void cfopSaiu();
    void cfopEscolhido();
    void numeroEntrou();
    void numeroSaiu();
    void aplicaCfopDoCliente();

    FormularioVenda &m_tela;
    Venda::EdicaoVenda &m_edicao;
    TFrmDocumentoBase::Campo *m_campoCliente = nullptr; // DBEditCli: the client's or the supplier's code
    TFrmDocumentoBase::Campo *m_campoPreVenda = nullptr; // DBEdit34
};
