#pragma once
// Transactions (TIPODOCUMENTO), screen 6: what a sale, purchase or other
// document does (acronym, stock effect, issuer, price basis, item lines,
// payment, service and fiscal flags, default CFOP). Each field is checked
// when it is left; saving runs the thirteen rules in order. The CFOP list
// offers entry codes for an "ENTRADA" transaction and exit codes otherwise.
#include "finance/common/screens/TFrmCadastroConsulta.h"
#include "reports/RelatorioPagina.h"

class QComboBox;

class TFrmTipoDocumento : public TFrmCadastroConsulta {
    Q_OBJECT
public:
    explicit TFrmTipoDocumento(QWidget *parent = nullptr);

    // The printed list of every transaction.
    Relatorio::Definicao listagem() const;

    QComboBox *DBLookupComboBox1 = nullptr; // the CFOP's description, kept with DBEditCFOP

protected:
    bool antesDeGravar() override;
    bool podeExcluir() override;
    void imprime() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool verificaLista(const char *coluna, const QStringList &lista, bool siglas);
    bool verificaPreco();
    bool verificaRegra(int regra);
    void carregaCfop();
    void mostraCfop();
    QWidget *controle(const char *coluna) const;
};
