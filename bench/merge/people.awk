# Writes N records in the shape of examples/people.csv: a header, UTF-8 names, a street with a quoted
# comma every seventh record and an empty street every sixth.
#   awk -v records=N -f people.awk
BEGIN {
    split("Anna Berg|Zoë Müller|Oskar Lind|Maya Patel|Élodie Durand|Jan Nowak|Søren Kjær|Lucía Gómez", names, "|")
    split("Kingsport|Bremen|Uppsala|Leeds|Lyon|Kraków|Århus|Sevilla", cities, "|")
    print "Name,Street,City,Zip,Photo"
    for (i = 1; i <= records; ++i) {
        n = (i - 1) % 8 + 1
        street = (i % 7 == 0) ? "\"Suite " i ", Dock Street\"" : i " Harbour Road"
        if (i % 6 == 0)
            street = ""
        printf "%s %d,%s,%s,%05d,photo%d.png\n", names[n], i, street, cities[(i * 3 - 1) % 8 + 1], (i * 37) % 100000, i
    }
}
