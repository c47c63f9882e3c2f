#pragma once
// "Duplicatas a Pagar": the supplier payables of one goods-inward note (its
// CONT_CODENTRADA handed in as the property "CodEntradaAtual" by the
// opener). "&Novo" starts a title from the note, "Gerar Parcelas" splits the
// one title into monthly instalments (finance/titles/logic/DuplicatasFornecedor),
// "&Baixar" opens the settlement after the check of today's till. New,
// edit, delete and split ask the goods-inward screen's button grants.
#include "finance/titles/screens/TelaTitulo.h"

#include <QList>
#include <QVariantMap>

class TFrmDuplicataFornecedor : public TelaTituloDe<QVariantMap> {
    Q_OBJECT
public:
    // The goods-inward screen, whose button grants the payables ask.
    static constexpr int TelaEntrada = 17;

    explicit TFrmDuplicataFornecedor(QWidget *parent = nullptr);

    QLineEdit *DBEditFornecedor;

    void BtnNovoClick() override;
    void BtnEditarClick() override;
    void BtnGravarClick() override;
    void BtnExcluirClick() override;
    void BtnGerarParcelaClick() override;
    void BtnBaixarClick() override;

    int codEntrada() const { return m_documento; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    QList<QVariantMap> leTitulos() override;
    QStringList linhaDaGrade(const QVariantMap &t) const override;
    int codigoDe(const QVariantMap &t) const override;
    void mostraTitulo() override;

private:
    void montaTela();
    bool coleta();
    bool quantidadeSaiu();

    bool m_novo = false;
};
