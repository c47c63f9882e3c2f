#pragma once
// The title search ("VENDRAL - Consulta Conta"): the titles of the opener's
// account kind narrowed by optional filters, earliest due date first;
// "&Confirmar" hands the chosen title back. Each opening starts from the
// opener's preset alone (nothing is kept from an earlier opening).
//
//     FiltroTitulos preset;
//     preset.especieConta = 4;
//     preset.cliente = codCliente;
//     if (std::optional<int> titulo = TFrmFiltroConta::escolhe(this, preset)) ...
#include "finance/titles/logic/FiltroTitulos.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class ListaPesquisa;

namespace CamposTitulo {
template <class Tela>
Resultado<> leFiltroComum(const Tela &t, FiltroTitulos &f);
template <class Tela>
QList<QComboBox *> listasDoFiltro(const Tela &t);
}

class TFrmFiltroConta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFiltroConta(QWidget *parent = nullptr);

    // Shows the search modally with `preset` (its kind locked; every other
    // member given ticks its filter) and returns the confirmed title.
    static std::optional<int> escolhe(QWidget *parent, const FiltroTitulos &preset);

    // Ticks and fills the filters of `preset`.
    void aplica(const FiltroTitulos &preset);
    // For openers that reach this screen through the screen registry (the
    // client register's "Fi&nanceiro"): the unpaid titles of account kind
    // `especie`, narrowed to the account type and client when not 0.
    Q_INVOKABLE void aplicaTitulosAbertos(int especie, int tipoConta, int cliente);
    // The filters as ticked and filled; refused, naming the field, when a
    // ticked look-up has nothing chosen or a ticked code is empty.
    Resultado<FiltroTitulos> filtro() const;
    std::optional<int> ContaSelecionada() const { return m_selecionada; }
    // The same for openers through the screen registry: 0 when none.
    Q_INVOKABLE int codigoContaSelecionada() const { return m_selecionada.value_or(0); }
    ListaPesquisa *lista() const { return m_lista; }

public slots:
    void BitBtn1Click(); // search
    void BitBtn2Click(); // confirm

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    // Reads the filter fields this screen shares with the finance reports.
    template <class Tela>
    friend Resultado<> CamposTitulo::leFiltroComum(const Tela &t, FiltroTitulos &f);
    // Binds the look-ups it shares with them.
    template <class Tela>
    friend QList<QComboBox *> CamposTitulo::listasDoFiltro(const Tela &t);
    void FormShow();
    QCheckBox *caixa(const QString &nome, const QString &texto);

    std::optional<int> m_selecionada;
    ListaPesquisa *m_lista;

    QCheckBox *ChTipoConta, *ChEspecieConta, *ChCodigoConta, *ChFornecedor, *ChTransportadora, *ChFuncionario,
        *ChCliente, *ChBanco, *ChAgencia, *ChNConta, *ChNCheque, *ChCodigoBarras, *ChTipoDoc, *ChNumeroDoc,
        *CHNNUMERO, *ChVenda, *ChDataVencimento, *ChDataPagamento, *ChDataEmissao, *ChEspecificacao, *ChCobranca,
        *ChDataDeposito, *ChFilial, *ChSituacao;
    QComboBox *DBLookupTipoConta, *DBLookupEspecieConta, *DBLookupFornecedor, *DBLookupTransportadora,
        *DBLookupFuncionario, *DBLookupCliente, *DBLookupBanco, *ComboTipoDoc, *DBLookupEspecificacao,
        *DBLookupCobranca, *DBLookupComboEmpresa, *ComboSituacao;
    QLineEdit *EditCodigoConta, *EditAgencia, *EditNConta, *EditNCheque, *EditCodigoBarras, *EditNumeroDoc,
        *EditNossoNumero, *EditVenda, *Data1, *Data2, *Data3, *Data4, *Data5, *Data6, *Data7, *Data8;
    QTableView *DBGrid1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
};
