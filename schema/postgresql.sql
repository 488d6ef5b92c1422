-- The product tables the importers write, for PostgreSQL.
-- Text lengths are the widths the importers write (characters, as the other engines count).
-- Kept column for column in step with sqlite.sql and mssql.sql.

CREATE TABLE CARI (
    CARI_KOD     VARCHAR(11) NOT NULL PRIMARY KEY,
    FIRMA_ADI    VARCHAR(45),
    YETKILI_ADI  VARCHAR(25),
    ADRES_1      VARCHAR(45),
    ADRES_2      VARCHAR(45),
    SEMT         VARCHAR(12),
    ILI          VARCHAR(25),
    TEL1         VARCHAR(17),
    TEL2         VARCHAR(17),
    FAKS         VARCHAR(17),
    VD           VARCHAR(20),
    VN           VARCHAR(17),
    CARI_GRP_KOD VARCHAR(1)
);

-- The stock number counter: its one row holds the number the next stock item receives.
CREATE TABLE NEWSTOK (
    YENINO BIGINT
);

CREATE TABLE STOK (
    STOK_NO       BIGINT NOT NULL PRIMARY KEY,
    STOK_KOD_NO   VARCHAR(25) NOT NULL,
    STOK_ADI_TR   VARCHAR(45),
    MARKAKOD      VARCHAR(15) NOT NULL,
    MODEL_NO      VARCHAR(10),
    ACILIS_TRH    TIMESTAMP,
    GRUP_NO       VARCHAR(11),
    BIRIMI        VARCHAR(5),
    STOK_ADI_ING  VARCHAR(45),
    KDV           INTEGER,
    ORJ           VARCHAR(1),
    YENI_KOD_SON  VARCHAR(20),
    RAF_YERI      VARCHAR(7),
    SAT_FYT_TL    DOUBLE PRECISION,
    SAT_FYT_USD   DOUBLE PRECISION,
    SAT_FYT_DOVIZ DOUBLE PRECISION,
    FYT_KUR       VARCHAR(5),
    UNIQUE (MARKAKOD, STOK_KOD_NO)
);

-- Which vehicle models a stock code belongs to.
CREATE TABLE PARACTIP (
    PA_STOK  VARCHAR(25) NOT NULL,
    PA_MODEL VARCHAR(10) NOT NULL,
    PRIMARY KEY (PA_STOK, PA_MODEL)
);

-- Labour operations.
CREATE TABLE FRT (
    FRT_KODU       VARCHAR(15) NOT NULL,
    MODEL_KODU     VARCHAR(15) NOT NULL,
    FRT_ADI        VARCHAR(45),
    FRT_ZAMAN      DOUBLE PRECISION,
    BIRIM_FIYAT_TL DOUBLE PRECISION,
    KDV            DOUBLE PRECISION,
    KBMY           VARCHAR(1),
    PRIMARY KEY (FRT_KODU, MODEL_KODU)
);

-- Vehicles.
CREATE TABLE ARAC (
    SASE_NO        VARCHAR(30) NOT NULL PRIMARY KEY,
    MOTOR_NO       VARCHAR(25),
    CARI_KOD       VARCHAR(11),
    ARC_MODEL_KODU VARCHAR(15),
    ARC_MODEL_TRH  SMALLINT,
    PLAKA          VARCHAR(15),
    KDV            DOUBLE PRECISION,
    GARANTI_BAS    DATE,
    ARC_RENK_KODU  VARCHAR(5)
);
