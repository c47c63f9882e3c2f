#pragma once
// The goods-inward note's closing panel ("DADOS DO FECHAMENTO"): the note's
// totals as stored, open to correction where the shop may correct them,
// with "Products + IPI" and the note's total following what is typed.
#include "inward/logic/FechamentoEntrada.h"

#include <QGroupBox>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

class PainelFechamentoEntrada : public QGroupBox {
    Q_OBJECT
public:
    // `nota` gives the screen's note (CODENTRADA, 0 when none).
    PainelFechamentoEntrada(std::function<int()> nota, QWidget *parent);

    QLineEdit *DBEdit1, *DBEdit5, *DBEdit14, *DBEdit13, *DBEdit4, *DBEdit8, *DBEdit7, *DBEdit15, *DBEdit30,
        *DBEdit24, *DBEdit28, *DBEdit29, *DBEdit16;
    QPushButton *BitBtn4, *BitBtn9;

    void mostra(const FechamentoEntrada::Painel &p);
    // The panel as typed; nothing (with the message shown) when a value is
    // not a number, is negative or passes its column's limit.
    std::optional<FechamentoEntrada::Painel> le();

signals:
    // A discount typed was shared among the items and stored with the panel:
    // the note is read again, the panel stays.
    void descontoGravado(const FechamentoEntrada::Painel &p);
    // "Con&firmar Dados ": the panel of the note `codEntrada` was stored.
    void confirmado(int codEntrada);
    void retornar(); // "&Retorna para Editar Nota"

private:
    void totais();
    void descontoSaiu();
    void confirma();
    // Stores the panel; a refusal or a failure is shown and nothing is stored.
    bool grava(int cod, const FechamentoEntrada::Painel &p);

    std::function<int()> m_nota;
    bool m_saindoDesconto = false;
    FechamentoEntrada::Painel m_painel;
};
