// Parses each text of a JSON array of T-SQL texts with the ANTLR T-SQL grammar and prints,
// as a JSON array, the texts it rejects: [{"index": n, "errors": ["line:column message"]}].
//
//     node check-tsql.js <folder holding node_modules/antlr4ts-sql> <texts.json>
//
// Exit code 0 when it could read and parse everything (whether or not some texts fail),
// 2 when the grammar or the file cannot be read.
'use strict';
const fs = require('fs');
const path = require('path');

let grammar;
try {
  grammar = require(path.join(path.resolve(process.argv[2]), 'node_modules', 'antlr4ts-sql'));
} catch (e) {
  console.error(`the T-SQL grammar (npm package antlr4ts-sql) is not in ${process.argv[2]}: run script/setup`);
  process.exit(2);
}
let texts;
try {
  texts = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
} catch (e) {
  console.error(`cannot read ${process.argv[3]}: ${e.message}`);
  process.exit(2);
}

// Valid T-SQL the grammar does not know, and how each is let through. Nothing else is.
// - RESTORE is missing from the grammar altogether: the two restores the tool sends pass when
//   they have exactly their shape (a quoted file, a bracketed database, quoted MOVE targets).
// - A numbered procedure ("exec @r=P_TarnDJSysRebuild;1 …"): the ";1" is dropped before the
//   rest is parsed.
const quoted = "'(?:[^']|'')*'";
const lacking = [
  new RegExp(`^restore filelistonly from disk=${quoted}$`, 'i'),
  new RegExp(`^RESTORE DATABASE \\[(?:[^\\]]|\\]\\])+\\] FROM \\w+ with MOVE ${quoted} TO ${quoted}, MOVE ${quoted} TO ${quoted}$`, 'i'),
];
const numberedProcedure = /(\bexec(?:ute)?\s+(?:@\w+\s*=\s*)?[A-Za-z_][\w.]*);\d+/gi;

const tool = new grammar.antlr4tsSQL(grammar.SQLDialect.TSQL);
function errorsOf(sql) {
  const errors = [];
  const listener = {
    syntaxError: (recognizer, symbol, line, column, message) => {
      // The grammar's own words name tokens by number and list pages of expected ones; the
      // place and the text standing there tell more.
      const short = message.replace(/ expecting \{.*$/s, '').replace(/'<\d+>'/g, '').slice(0, 120);
      const at = (sql.split('\n')[line - 1] || '').substr(column, 50);
      errors.push(`${line}:${column} ${short.trim()} at «${at}»`);
    },
  };
  const tokens = tool.getTokens(sql, [listener]);
  const parser = tool.getParser(tokens, [listener]);
  tool.getParseTree(parser);
  return errors;
}

const rejected = [];
texts.forEach((text, index) => {
  if (typeof text !== 'string') {
    rejected.push({ index, errors: ['not a text'] });
    return;
  }
  if (lacking.some((form) => form.test(text.trim())))
    return;
  const errors = errorsOf(text.replace(numberedProcedure, '$1'));
  if (errors.length)
    rejected.push({ index, errors });
});
process.stdout.write(JSON.stringify(rejected));
