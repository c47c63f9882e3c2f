#pragma once
// The product register as the till has it: the register of the back office
// with the two PAF-ECF indicators in drop-downs (IAT in LARGURA, IPPT in
// TAMANHO, where own production "P" is refused), a sale price of 0 refused
// before anything else of a save, fewer finds (F5 is the product picker)
// and no indexed price, weight or main application. A new product is kept
// on the form until it is saved; the save stores it and makes sure it has
// its stock row of the session company. The description is stored as typed.
// "Rela&tório" opens the product reports and "Movimento" the movement
// summary, both through the screen list (the till registers its own).
#include "registers/products/screens/TFrmProdutos.h"

class QComboBox;

namespace ProdutosPdv {
inline const QString ValorNaoAceito = QStringLiteral("Valor não aceito!!");
inline const QString ProducaoPropria =
    QStringLiteral("Sistema de PAF-ECF não está desenvolvido para empresas de Produção Própria !!!");
} // namespace ProdutosPdv

class TFrmProdutosPdv : public TFrmProdutos {
    Q_OBJECT
public:
    explicit TFrmProdutosPdv(QWidget *parent = nullptr);

    QComboBox *DBEdit18; // (IAT) LARGURA: "A" or "T"
    QComboBox *DBEdit17; // (IPPT) TAMANHO: "T" ("P" refused)

public slots:
    void BtnNovoPdvClick();
    void BtnGravarPdvClick();
    void DBEdit4Exit();
    void DBEdit17Exit();
    void DBEdit20Exit();

protected:
    void novoRegistro() override;
    bool antesDeGravar() override;
    void depoisDeGravar() override;
    void localiza() override;
    void imprime() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QComboBox *indicador(const QString &coluna, const QString &nome, const QStringList &valores,
                         const QString &rotulo, const QString &dica);
    QLineEdit *edit(const QString &coluna) const;
    bool recusaProducaoPropria();
};
