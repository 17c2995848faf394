# Writes the schema text into a C++ source as one raw string literal.
file(READ "${IN}" text)
file(WRITE "${OUT}" "// Generated from schema/tables.schema; do not edit.\nextern const char* const kProgramSchemaText;\nconst char* const kProgramSchemaText = R\"QZSCHEMA(${text})QZSCHEMA\";\n")
