# The five counts tallyscope-stats makes, the way a shell user would make them: years,
# months, applications, users and systems of every line with six fields. The yardstick
# that make bench times tallyscope-stats against.
BEGIN { FS = "\t" }
NF >= 6 {
    years[substr($1, 1, 4)]++
    months[substr($1, 1, 7)]++
    apps[$2]++
    users[$4]++
    systems[$6]++
}
END {
    for (k in years) print "year", k, years[k]
    for (k in months) print "month", k, months[k]
    for (k in apps) print "app", k, apps[k]
    for (k in users) print "user", k, users[k]
    for (k in systems) print "os", k, systems[k]
}
