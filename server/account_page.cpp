/*
 * Answers the sign-in, sign-up and password reset forms. The three handlers take the same path:
 * read the required fields, normalise the e-mail, count the attempt, check the input, then touch
 * the accounts. Counting comes before the checks and the costly hashing, so malformed input uses
 * up the limit as well. Refusals leave as a RequestError with the player's message; a success
 * returns tab-separated text, empty for a reset.
 */
#include "server/account_page.h"

#include <sodium.h>

#include <chrono>

#include "server/database.h"
#include "server/field_names.h"
#include "server/form.h"
#include "server/input_rules.h"
#include "server/logger.h"
#include "server/password_hasher.h"
#include "server/session_token.h"

namespace vk::server {

namespace {

using Fields = FieldNames::Account;

// Wall-clock time, because these values are stored and compared between server processes; a steady
// clock has no shared starting point.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Check(const std::optional<std::string>& problem) {
  if (problem) throw RequestError(*problem);
}

}  // namespace

AccountPage::AccountPage(Database& database, PasswordHasher& hasher, const NickWordList& words, Limits limits,
                         Logger& logger)
    : database(database),
      hasher(hasher),
      words(words),
      logger(logger),
      limits(limits),
      perEmail(limits.perEmail, limits.window),
      perAddress(limits.perAddress, limits.window) {}

std::string AccountPage::Answer(std::string_view action, const Form& form, const std::string& clientAddress) {
  if (action == "signIn") return SignIn(form, clientAddress);
  if (action == "signUp") return SignUp(form, clientAddress);
  if (action == "resetPassword") return ResetPassword(form, clientAddress);
  throw RequestError("Unknown action");
}

void AccountPage::Throttle(std::string_view action, const std::string& email, const std::string& clientAddress) {
  // The action is part of both keys, so each has its own allowance: sign-ins from an address do
  // not use up its sign-ups.
  const std::string addressKey = std::string(action) + '\n' + clientAddress;
  // Cut to the longest valid e-mail, so junk of any length costs the table no more.
  const std::string emailKey = std::string(action) + '\n' + email.substr(0, InputRules::maxEmailLength + 1);
  // The counts that bind are in the database, shared by every process that serves it. This
  // process's own counts are a subset of them: when they already say no, a flood is refused
  // without reaching the database at all.
  RateLimiter::Verdict verdict = perAddress.Peek(addressKey);
  if (verdict.allowed) verdict = perEmail.Peek(emailKey);
  if (verdict.allowed) {
    const std::int64_t retryAfter = database.CountAttempt(
        {{"address\n" + addressKey, limits.perAddress}, {"email\n" + emailKey, limits.perEmail}}, Now(),
        limits.window.count());
    if (retryAfter == 0) {
      // Counted here once the database has accepted the attempt, which keeps these counts a subset
      // of its own.
      perAddress.Attempt(addressKey);
      perEmail.Attempt(emailKey);
      return;
    }
    verdict = {false, std::chrono::seconds(retryAfter)};
  }
  logger.Warning("throttled " + std::string(action) + " from " + clientAddress);
  // Rounded up, so the player is not sent back too early: 60 seconds give 119 / 60 = 1 minute, 61
  // give 120 / 60 = 2.
  const auto minutes = (verdict.retryAfter.count() + 59) / 60;
  throw RequestError("Too many attempts, please try again in " + std::to_string(minutes) +
                     (minutes == 1 ? " minute" : " minutes"));
}

// Stores just the digest and returns the token itself, which cannot be read back from the database
// later.
std::string AccountPage::NewToken(std::int64_t accountId, std::int64_t now) {
  std::string token = SessionToken::Generate();
  database.StoreToken(accountId, SessionToken::Digest(token), now);
  return token;
}

std::string AccountPage::SignIn(const Form& form, const std::string& clientAddress) {
  const std::string& typedEmail = form.Require(Fields::email);
  const std::string& password = form.Require(Fields::passwd);
  // The throttle and the lookup both use this form, so spellings that normalise alike share one
  // count and one account.
  const std::string email = InputRules::NormalizeEmail(typedEmail);
  Throttle("signIn", email, clientAddress);
  Check(InputRules::CheckEmail(typedEmail));
  Check(InputRules::CheckPassword(password));

  const auto account = database.FindAccountByEmail(email);
  if (!account) {
    // An unknown e-mail goes through the hasher too and gets the same message as a wrong password,
    // so the answer does not tell whether the account exists.
    hasher.VerifyNothing(password);
    throw RequestError("Wrong email or password");
  }
  if (!hasher.Verify(account->passwordHash, password)) {
    logger.Info("failed sign-in for account " + std::to_string(account->id) + " from " + clientAddress);
    throw RequestError("Wrong email or password");
  }
  // A new hash needs the plain password, which is at hand here and has just been proven right.
  if (hasher.NeedsRehash(account->passwordHash)) database.ReplacePasswordHash(account->id, hasher.Hash(password));
  const std::int64_t now = Now();
  database.RecordSignIn(account->id, now);
  const std::string token = NewToken(account->id, now);
  logger.Info("account " + std::to_string(account->id) + " signed in from " + clientAddress);
  return account->nick + '\t' + std::to_string(account->id) + '\t' + token;
}

std::string AccountPage::SignUp(const Form& form, const std::string& clientAddress) {
  const std::string& typedEmail = form.Require(Fields::email);
  const std::string& nick = form.Require(Fields::nick);
  const std::string& password = form.Require(Fields::passwd);
  const std::string& birthDay = form.Require(Fields::birthDay);
  const std::string email = InputRules::NormalizeEmail(typedEmail);
  Throttle("signUp", email, clientAddress);
  Check(InputRules::CheckEmail(typedEmail));
  Check(InputRules::CheckNick(nick, words));
  Check(InputRules::CheckPassword(password));
  Check(InputRules::CheckBirthDay(birthDay));

  const std::int64_t now = Now();
  // Uniqueness is left to CreateAccount instead of a lookup beforehand, since another request
  // could take the e-mail or nick in between. The hash is computed as an argument, before the
  // database call begins.
  const Database::CreateResult created =
      database.CreateAccount({email, nick, InputRules::NickKey(nick), hasher.Hash(password), birthDay}, now);
  switch (created.outcome) {
    case Database::CreateOutcome::EmailTaken: throw RequestError("This email is already registered");
    case Database::CreateOutcome::NickTaken: throw RequestError("This nick is already taken");
    case Database::CreateOutcome::Created: break;
  }
  const std::string token = NewToken(created.id, now);
  logger.Info("account " + std::to_string(created.id) + " signed up from " + clientAddress);
  return std::to_string(created.id) + '\t' + token;
}

std::string AccountPage::ResetPassword(const Form& form, const std::string& clientAddress) {
  const std::string& typedEmail = form.Require(Fields::email);
  const std::string& password = form.Require(Fields::passwd);
  const std::string& birthDay = form.Require(Fields::birthDay);
  const std::string email = InputRules::NormalizeEmail(typedEmail);
  // The birth day has only a few hundred values, so this limit is all that keeps it from
  // being guessed.
  Throttle("resetPassword", email, clientAddress);
  Check(InputRules::CheckEmail(typedEmail));
  Check(InputRules::CheckPassword(password));
  Check(InputRules::CheckBirthDay(birthDay));

  const auto account = database.FindAccountByEmail(email);
  // The order matters: without an account there is nothing to read, and sodium_memcmp reads
  // birthDay.size() bytes from both sides, so the lengths must agree first. Its time does not
  // depend on where the contents differ.
  const bool matches = account && account->birthDay.size() == birthDay.size() &&
                       sodium_memcmp(account->birthDay.data(), birthDay.data(), birthDay.size()) == 0;
  // An unknown e-mail and a wrong date look the same to the player; the log gets a line when the
  // account exists.
  if (!matches) {
    if (account) logger.Info("failed password reset for account " + std::to_string(account->id) + " from " + clientAddress);
    throw RequestError("Email and birth date do not match");
  }
  // No token is issued here, so the player has to sign in with the new password next.
  database.ResetPassword(account->id, hasher.Hash(password));
  logger.Info("password of account " + std::to_string(account->id) + " reset from " + clientAddress);
  return std::string();
}

}  // namespace vk::server
