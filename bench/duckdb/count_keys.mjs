// The five counts tallyscope-stats makes, as DuckDB makes them on two threads: years, months,
// applications, users and systems of every line with six fields, in one pass over the file (the
// counterpart of count_keys.awk). make bench times it beside the report.
//
// usage: node count_keys.mjs FILE
import { DuckDBInstance } from '@duckdb/node-api';

const file = process.argv[2];
if (!file) {
    console.error('usage: node count_keys.mjs FILE');
    process.exit(2);
}
const instance = await DuckDBInstance.create(':memory:', { threads: '2' });
const connection = await instance.connect();
// Every field as text, none read as null, and a line with fewer than six fields padded with
// nulls, so that "f IS NOT NULL" keeps the lines awk's NF >= 6 keeps.
const quoted = file.replaceAll("'", "''");
const reader = `read_csv('${quoted}', delim = '\t', quote = '', escape = '', header = false,
    auto_detect = false, nullstr = '\u0001', null_padding = true, ignore_errors = true,
    columns = {'a': 'VARCHAR', 'b': 'VARCHAR', 'c': 'VARCHAR', 'd': 'VARCHAR', 'e': 'VARCHAR',
               'f': 'VARCHAR'})`;
const result = await connection.runAndReadAll(`
    SELECT substr(a, 1, 4) AS y, substr(a, 1, 7) AS m, b, d, f, count(*) AS runs
    FROM ${reader} WHERE f IS NOT NULL
    GROUP BY GROUPING SETS ((y), (m), (b), (d), (f))`);
let lines = '';
for (const row of result.getRows()) {
    lines += row.map(String).join('\t') + '\n';
}
process.stdout.write(lines);
