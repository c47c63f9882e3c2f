#pragma once
// "Duplicatas a Pagar": the supplier payables of one goods-inward note (its
// CONT_CODENTRADA handed in as the property "CodEntradaAtual" by the
// opener). "&Novo" starts a title from the note, "Gerar Parcelas" splits the
// one title into monthly instalments (finance/titles/logic/DuplicatasFornecedor),
// "&Baixar" opens the settlement after the check of today's till. New,
// edit, delete and split ask the goods-inward screen's button grants.
#include <QDialog>
#include <QList>
#include <QVariantMap>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

class TFrmDuplicataFornecedor : public QDialog {
    Q_OBJECT
public:
    // The goods-inward screen, whose button grants the payables ask.
    static constexpr int TelaEntrada = 17;

    explicit TFrmDuplicataFornecedor(QWidget *parent = nullptr);

    QWidget *Panel4;
    QLineEdit *EditControle, *EditEmissao, *DBEditFornecedor, *EditNumBanco, *EditNumCheque, *DBEditAgencia,
        *DBEditCodBarras, *EditVencimento, *EditQuitacao, *EditValor, *EditNumeroDoc, *EditHistorico, *EditQtdParcela;
    QComboBox *DBLookupTipoConta, *DBLookupEspecieConta, *DBLookupFornecedor, *DBLookupBanco, *DBLookupCobranca,
        *DBComboTipoDoc, *DBComboSituacao, *DBLookupEspecificacao;
    QPushButton *BtnGerarParcela, *BtnNovo, *BtnGravar, *BtnEditar, *BtnExcluir, *BtnBaixar, *BitBtn7;
    QPushButton *BtnPrimeiro, *BtnAnterior, *BtnProximo, *BtnUltimo;
    QTableWidget *DBGrid1;

    void BtnNovoClick();
    void BtnEditarClick();
    void BtnGravarClick();
    void BtnExcluirClick();
    void BtnGerarParcelaClick();
    void BtnBaixarClick();

    int codEntrada() const { return m_nota; }
    bool editando() const { return m_editando; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    void carregaListas();
    void carregaTitulos(int manter = -1);
    void mostra(int indice);
    void mostraTitulo();
    bool coleta();
    void bloqueia();
    void libera();
    bool quantidadeSaiu();

    int m_nota = 0;
    QList<QVariantMap> m_titulos;
    int m_atual = -1;
    QVariantMap m_titulo; // the title on the screen
    bool m_novo = false;
    bool m_editando = false;
};
