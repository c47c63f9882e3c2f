#pragma once
// The goods-inward screen's command column: the record navigation, the
// buttons (the document base's "&Novo", "&Gravar" and "&Fechar" among this
// screen's own) and the note's observations. The buttons' commands are the
// screen's; the registers they open are asked for by `cadastroPedido`.
#include <QWidget>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class ComandosEntrada : public QWidget {
    Q_OBJECT
public:
    ComandosEntrada(QPushButton *novo, QPushButton *gravar, QPushButton *fechar, QWidget *parent);

    QPushButton *BtnEditar, *BtnLocalizar, *BtnExcluir, *BtnImprimir, *BtnGerarParc, *BtnTransportadora,
        *BtnLancar, *BtnLocalizarCompras, *BtnObs, *BtnProdutos, *BtnFornecedor, *BtnPrimeiro, *BtnAnterior,
        *BtnProximo, *BtnUltimo;
    QWidget *BarraNavegacao;
    QGroupBox *GroupBoxObs;
    QPlainTextEdit *DBMemo1;

signals:
    void navega(QPushButton *botao);
    // A register to open, the user's grant for its button checked.
    void cadastroPedido(const QString &classe);
    void observacaoEditada(const QString &texto);
};
