#pragma once
// Opening a screen under the session user's grant.
class QWidget;

// Shows `form` modally when the session user's grant for its Tag allows it;
// returns true, after it closed, when it was shown. A refusal shows its
// message (none when the grant is duplicated); a database error shows the
// error and refuses.
bool AbreTelaComPermissao(QWidget *form);
