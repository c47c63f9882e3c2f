#pragma once
// The defaulters register's rules (INADIPLENTES): the save checks and their
// messages, the statements of its two searches (the listed clients by eight
// keys, and the client search of F8 by eight keys, which other screens of
// the sales area repeat) and the listing. No window here: the screen
// (TFrmInadiplentes) shows what these return.
#include "core/Recusa.h"
#include "registers/clients/logic/Clientes.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Inadiplentes {

inline const QString MsgClienteVazio = QStringLiteral("Campo Codigo do Cliente não pode ser vazio !!!");
inline const QString MsgDataVazia = QStringLiteral("Campo Data  não pode ser vazio !!!");
inline const QString MsgGravado = QStringLiteral("Cadastro realizado com sucesso!!!");
inline const QString MsgDadosNaoEncontrados = QStringLiteral("Dados  não encontrado !!!");
// "Cliente não encontrado!": the F8 search's and an unknown client code on save.
inline const QString &MsgClienteNaoEncontrado = Clientes::MsgNaoEncontrado;
inline const QString &MsgSemChave = Clientes::MsgSemChave;

// ---- save -------------------------------------------------------------------
// What stops a save, in order: no client code, no date, a client code that
// CLIENTE does not hold (each shown as information). A client may be listed
// more than once.
Resultado<> VerificaGravacao(QSqlDatabase db, const QVariant &codCliente, const QVariant &dataEntrada);

// ---- searches ---------------------------------------------------------------
using Clientes::Consulta;

// "&Consultar": the listed clients. Keys in their order; the one selected
// at first is the third.
const QStringList &ChavesInadiplentes();
inline const QString ChavePadraoInadiplentes = QStringLiteral("Codinome/Fantasia");
// The statement for `chave` and the typed `texto`, always bound: "Código"
// the client's code, "Nome/Razão Social" the whole name, "Codinome/Fantasia",
// "TELEFONE" and "CIDADE" a fragment, "UF" and "CPF/CNPJ" the whole text,
// "Data Lançamento" the date of entry (dd/mm/yyyy, checked first). '%', '_'
// and quotes typed are letters like any other. Each row carries the
// listing's CODIGO.
Consulta ConsultaInadiplentes(const QString &chave, const QString &texto);
const QList<QPair<QString, QString>> &ColunasInadiplentes();

// The client's name (empty when the code is not a client's).
QString NomeCliente(QSqlDatabase db, const QVariant &codCliente);

// ---- listing ----------------------------------------------------------------
// Every listing in key order with the client's name: CODCLIENTE, NOME_CLI,
// DATADAENTRADA.
QString SqlListagem();

} // namespace Inadiplentes
